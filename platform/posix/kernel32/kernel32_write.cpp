// Writing files. A large write in a row of writes goes behind the program
// (kernel32_writes_behind.h), so that the copy into the system's cache runs
// beside the program's own work instead of after it. To the program it
// looks as on Windows: the handle table finishes the writes behind before
// any call that could see the file's bytes, length or position, and a write
// that failed behind is reported by the next WriteFile, SetEndOfFile or
// CloseHandle on its handle, and by every one after it: it is never lost.
// A write at an offset goes straight to the file, from the caller's own
// thread.
#include <errno.h>
#include <stdint.h>
#include <unistd.h>

#include "kernel32_console.h"
#include "kernel32_handles.h"

using namespace kernel32;

namespace {

// Smaller writes, as of a header or a conf file, go straight to the file
// unless writes are already behind it.
const DWORD WriteBehindFrom = 64 * 1024;

// A write made at once, at the file pointer.
BOOL WriteNow(int descriptor, const BYTE *bytes, DWORD length, LPDWORD written)
{
    DWORD done = 0;
    while (done < length) {
        ssize_t count = ::write(descriptor, bytes + done, length - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            SetLastError(count < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
            if (written != NULL)
                *written = done;
            return FALSE;
        }
        done += (DWORD)count;
    }
    if (written != NULL)
        *written = done;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Writes behind wait for nothing, so they could land after a store through
// a view of the same file; such a file is written at once.
bool MayWriteBehind(const KernelObject &file, DWORD toWrite)
{
    return toWrite >= WriteBehindFrom &&
           !FileHasMapping(file.device, file.inode) && CanWriteBehind();
}

// A write at an OVERLAPPED's offset on a synchronous handle, made when it
// returns, as Windows makes it (the file pointer is left alone: nothing
// that writes at offsets here reads it). The workers of one operation
// write their own parts of one file at once, so the write runs outside the
// table's lock, a reference holding the file meanwhile.
BOOL WriteAt(HANDLE file, const BYTE *bytes, DWORD length, LPDWORD written,
             const OVERLAPPED &at)
{
    unsigned long long offset = ((unsigned long long)at.OffsetHigh << 32) |
                                at.Offset;
    if (offset + length > (unsigned long long)INT64_MAX) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    IgnoreFileSizeSignal();
    int index = HoldFileFor(file, GENERIC_WRITE);
    if (index < 0)
        return FALSE;
    int descriptor = ObjectAt(index).descriptor;
    DWORD done = 0;
    int error = 0;
    while (done < length && error == 0) {
        ssize_t count = ::pwrite(descriptor, bytes + done, length - done,
                                 (off_t)(offset + done));
        if (count > 0)
            done += (DWORD)count;
        else if (count == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    LetFileGo(index);
    if (written != NULL)
        *written = done;
    SetLastError(ErrorFromErrno(error));
    return error == 0;
}

} // namespace

extern "C" BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite,
                                 LPDWORD written, LPOVERLAPPED overlapped)
{
    if (!TransferAllowed(buffer, toWrite, written, NULL))
        return FALSE;
    int standard = StandardDescriptorOf(file);
    if (standard >= 0)
        return WriteStandard(standard, buffer, toWrite, written);
    if (overlapped != NULL)
        return WriteAt(file, (const BYTE *)buffer, toWrite, written,
                       *overlapped);
    TableGuard guard(LeaveWritesBehind);
    int index = FileIndexWith(file, GENERIC_WRITE);
    if (index < 0)
        return FALSE;
    KernelObject &object = ObjectAt(index);
    IgnoreFileSizeSignal();
    if (WriteErrorOf(object) != ERROR_SUCCESS) {
        SetLastError(object.writeError);
        return FALSE;
    }
    const BYTE *bytes = (const BYTE *)buffer;

    if (!object.behind.active) {
        if (!MayWriteBehind(object, toWrite))
            return WriteNow(object.descriptor, bytes, toWrite, written);
        off_t here = lseek(object.descriptor, 0, SEEK_CUR);
        if (here < 0) {
            SetLastErrorFromErrno(errno);
            return FALSE;
        }
        BeginWritingBehind(object.behind, object.descriptor,
                           (unsigned long long)here);
    }
    if (object.behind.position + toWrite > (unsigned long long)INT64_MAX) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    WriteBehind(object.behind, bytes, toWrite);
    if (written != NULL)
        *written = toWrite;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
