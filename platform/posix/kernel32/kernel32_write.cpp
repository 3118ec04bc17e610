// Writing files. A large write in a row of writes goes behind the program
// (kernel32_writes_behind.h), so that the copy into the system's cache runs
// beside the program's own work instead of after it. To the program it
// looks as on Windows: the handle table finishes the writes behind before
// any call that could see the file's bytes, length or position, and a write
// that failed behind is reported by the next WriteFile, SetEndOfFile or
// CloseHandle on its handle, and by every one after it: it is never lost.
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

} // namespace

extern "C" BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite,
                                 LPDWORD written, LPOVERLAPPED overlapped)
{
    if (!TransferAllowed(buffer, toWrite, written, overlapped))
        return FALSE;
    int standard = StandardDescriptorOf(file);
    if (standard >= 0)
        return WriteStandard(standard, buffer, toWrite, written);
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
