// Writing files: at the file pointer, or at an OVERLAPPED's offset, always
// from the caller's own thread and done when the call returns.
#include <errno.h>
#include <stdint.h>
#include <unistd.h>

#include "kernel32_console.h"
#include "kernel32_handles.h"

using namespace kernel32;

namespace {

// A write at the file pointer.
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

// A write at an OVERLAPPED's offset on a synchronous handle, made when it
// returns, as Windows makes it; the file pointer ends after the bytes
// written. The workers of one operation write their own parts of one file
// at once, so the write runs outside the table's lock, a reference holding
// the file meanwhile.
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
    if (error == 0)
        lseek(descriptor, (off_t)(offset + done), SEEK_SET);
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
    TableGuard guard;
    int index = FileIndexWith(file, GENERIC_WRITE);
    if (index < 0)
        return FALSE;
    IgnoreFileSizeSignal();
    return WriteNow(ObjectAt(index).descriptor, (const BYTE *)buffer, toWrite,
                    written);
}
