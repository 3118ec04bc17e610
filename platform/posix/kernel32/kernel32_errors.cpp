// The errno values the stand-in meets, read as the Win32 errors Windows
// gives for the same failures.
#include "kernel32_errors.h"

#include <errno.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kernel32 {

// Several errno values share one Win32 error, so the result can't be turned back into its errno. A
// value with no case here reads as ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// ENOENT alone doesn't say which part of the name is missing, so the folder before the last slash
// is looked up. For "/a/b/c" with no folder "/a/b" the answer is ERROR_PATH_NOT_FOUND; with the
// folder there, ERROR_FILE_NOT_FOUND.
DWORD NameErrorFromErrno(const char *name, int error)
{
    if (error == ENOTDIR)
        return ERROR_PATH_NOT_FOUND;
    if (error != ENOENT)
        return ErrorFromErrno(error);
    const char *slash = strrchr(name, '/');
    if (slash == NULL)
        return ERROR_FILE_NOT_FOUND;
    char folder[4096];
    // In "/c" the slash is the first character, and the folder is "/" itself, not an empty name.
    size_t length = slash == name ? 1 : (size_t)(slash - name);
    if (length >= sizeof folder)
        return ERROR_PATH_NOT_FOUND;
    memcpy(folder, name, length);
    folder[length] = '\0';
    struct stat info;
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

void SetLastErrorOfName(const char *name, int error)
{
    SetLastError(NameErrorFromErrno(name, error));
}

void SetLastErrorFromErrno(int error)
{
    SetLastError(ErrorFromErrno(error));
}

// EFBIG has two causes, told apart by the process's limit. With a limit of 1 GiB, a length of 5
// GiB reads as ERROR_DISK_FULL; with no limit it is ERROR_FILE_TOO_LARGE.
DWORD LengthErrorFromErrno(int error, unsigned long long length)
{
    struct rlimit limit;
    if (error == EFBIG && getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || length <= limit.rlim_cur))
        return ERROR_FILE_TOO_LARGE;
    return ErrorFromErrno(error);
}

LONG RegistryErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return ERROR_PATH_NOT_FOUND;
    }
    // The test is on the mapped value, so EDQUOT and EFBIG pass as a full disk too.
    DWORD mapped = ErrorFromErrno(error);
    return mapped == ERROR_DISK_FULL || mapped == ERROR_NOT_ENOUGH_MEMORY
               ? (LONG)mapped
               : ERROR_ACCESS_DENIED;
}

} // namespace kernel32
