// A file's attributes through its handle. The one attribute a Linux file
// has is FILE_ATTRIBUTE_READONLY, which stands for its owner's write bit:
// setting it takes every write bit away, as Windows' attribute refuses
// every writer; clearing it gives the owner the write bit back.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "kernel32_file_time.h"
#include "kernel32_handles.h"

using namespace kernel32;

namespace {

LONGLONG TicksOf(const struct timespec &time)
{
    FILETIME ticks = FileTimeOf(time);
    return (LONGLONG)((unsigned long long)ticks.dwHighDateTime << 32 |
                      ticks.dwLowDateTime);
}

// The descriptor of a file handle opened with that access, for a call that
// asks for the basic information in a buffer large enough for it.
int BasicInfoDescriptor(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                        LPVOID info, DWORD size, DWORD access)
{
    if (kind != FileBasicInfo || info == NULL ||
        size < sizeof(FILE_BASIC_INFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    int index = FileIndexWith(file, access);
    return index < 0 ? -1 : ObjectAt(index).descriptor;
}

} // namespace

extern "C" BOOL WINAPI GetFileInformationByHandleEx(
    HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size)
{
    TableGuard guard;
    int descriptor =
        BasicInfoDescriptor(file, kind, info, size, GENERIC_READ);
    struct stat status;
    if (descriptor < 0)
        return FALSE;
    if (fstat(descriptor, &status) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    FILE_BASIC_INFO &basic = *(FILE_BASIC_INFO *)info;
    // Linux keeps no creation time; the last change is the nearest.
    basic.CreationTime.QuadPart = TicksOf(status.st_ctim);
    basic.LastAccessTime.QuadPart = TicksOf(status.st_atim);
    basic.LastWriteTime.QuadPart = TicksOf(status.st_mtim);
    basic.ChangeTime.QuadPart = TicksOf(status.st_ctim);
    basic.FileAttributes =
        FILE_ATTRIBUTE_ARCHIVE |
        ((status.st_mode & S_IWUSR) != 0 ? 0 : FILE_ATTRIBUTE_READONLY);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Any handle of a file tells which file it is, as on Windows, where a
// handle opened for no access may still ask.
extern "C" BOOL WINAPI GetFileInformationByHandle(
    HANDLE file, LPBY_HANDLE_FILE_INFORMATION info)
{
    TableGuard guard;
    int index = FileIndexWith(file, 0);
    if (index < 0)
        return FALSE;
    if (info == NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const KernelObject &object = ObjectAt(index);
    unsigned long long device = (unsigned long long)object.device;
    unsigned long long inode = (unsigned long long)object.inode;
    memset(info, 0, sizeof *info);
    info->dwVolumeSerialNumber = (DWORD)device ^ (DWORD)(device >> 32);
    info->nFileIndexHigh = (DWORD)(inode >> 32);
    info->nFileIndexLow = (DWORD)inode;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Times of zero leave the file's times as they are, as on Windows; the
// stand-in changes no time, which the program never asks for.
extern "C" BOOL WINAPI SetFileInformationByHandle(
    HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size)
{
    // The delete disposition (kernel32_disposition.cpp).
    if (kind == FileDispositionInfo)
        return SetDisposition(file, info, size);
    TableGuard guard;
    int descriptor =
        BasicInfoDescriptor(file, kind, info, size, GENERIC_WRITE);
    if (descriptor < 0)
        return FALSE;
    const FILE_BASIC_INFO &basic = *(const FILE_BASIC_INFO *)info;
    if (basic.CreationTime.QuadPart != 0 ||
        basic.LastAccessTime.QuadPart != 0 ||
        basic.LastWriteTime.QuadPart != 0 || basic.ChangeTime.QuadPart != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    mode_t mode = status.st_mode & 07777;
    mode = (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0
               ? mode & ~(mode_t)0222
               : mode | S_IWUSR;
    if (fchmod(descriptor, mode) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
