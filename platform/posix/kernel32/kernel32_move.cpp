// Renaming and deleting files. As on Windows, a file that one of the
// process's handles holds open without FILE_SHARE_DELETE can be neither
// renamed nor deleted, nor replaced by a rename; a mapping keeps its file
// open for this too. Links are renamed or deleted themselves, never
// followed.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32_handles.h"

using namespace kernel32;

namespace {

bool HeldWithoutDeleteSharing(const struct stat &info)
{
    for (int i = 0; i < MaxObjects; ++i) {
        const KernelObject &file = ObjectAt(i);
        if (file.kind == FileObject && file.device == info.st_dev &&
            file.inode == info.st_ino && !(file.share & FILE_SHARE_DELETE))
            return true;
    }
    return false;
}

// The folder part of a name, "." for a bare name.
void FolderOf(LPCSTR name, char *folder, size_t size)
{
    const char *slash = strrchr(name, '/');
    if (slash == NULL) {
        snprintf(folder, size, ".");
        return;
    }
    size_t length = slash == name ? 1 : (size_t)(slash - name);
    if (length >= size)
        length = size - 1;
    memcpy(folder, name, length);
    folder[length] = '\0';
}

// A rename is durable once the file's data and then its folder are on disk.
bool FlushRename(LPCSTR to)
{
    int file = open(to, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file >= 0) {
        bool flushed = fsync(file) == 0;
        close(file);
        if (!flushed)
            return false;
    }
    char folder[4096];
    FolderOf(to, folder, sizeof folder);
    int directory = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return false;
    bool flushed = fsync(directory) == 0;
    close(directory);
    return flushed;
}

bool ValidName(LPCSTR name)
{
    if (name == NULL || *name == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (strpbrk(name, "*?") != NULL) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

} // namespace

extern "C" BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (!ValidName(from) || !ValidName(to))
        return FALSE;
    TableGuard guard;
    struct stat source;
    if (lstat(from, &source) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if (HeldWithoutDeleteSharing(source)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    struct stat target;
    if (lstat(to, &target) == 0) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(target.st_mode) || HeldWithoutDeleteSharing(target)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (rename(from, to) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if ((flags & MOVEFILE_WRITE_THROUGH) && !FlushRename(to)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

extern "C" BOOL WINAPI DeleteFileA(LPCSTR name)
{
    if (!ValidName(name))
        return FALSE;
    TableGuard guard;
    struct stat info;
    if (lstat(name, &info) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if (S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (HeldWithoutDeleteSharing(info)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (unlink(name) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
