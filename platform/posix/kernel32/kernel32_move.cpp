// Renaming and deleting files. As on Windows, a file that a handle of this
// or another process holds open without FILE_SHARE_DELETE can be neither
// renamed nor deleted, nor replaced by a rename; a mapping keeps its file
// open for this too. Links are renamed or deleted themselves, never
// followed. A rename that may not replace never does, even when the name
// is taken meanwhile, and one that replaces does so in one step: the name
// holds the old file or the new one at every instant.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32_handles.h"

using namespace kernel32;

namespace {

bool HeldWithoutDeleteSharing(LPCSTR name, const struct stat &info)
{
    for (int i = 0; i < MaxObjects; ++i) {
        const KernelObject &file = ObjectAt(i);
        if (file.kind == FileObject && file.device == info.st_dev &&
            file.inode == info.st_ino && !(file.share & FILE_SHARE_DELETE))
            return true;
    }
    return S_ISREG(info.st_mode) && AnotherOpenDeniesDelete(name);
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

// One rename over the file: the name holds the old file or the new one
// at every instant. Returns 0 or the errno.
int ReplaceInOneStep(LPCSTR from, LPCSTR to)
{
    return rename(from, to) == 0 ? 0 : errno;
}

// Renames from to the free name to, never replacing a file that takes the
// name meanwhile where the file system can promise that. Returns 0 or the
// errno.
int RenameToFreeName(LPCSTR from, LPCSTR to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without the flag: a link fails where the name is taken.
    if (link(from, to) == 0) {
        unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // Nor links (FUSE exFAT, FAT): a plain rename once the name is seen
    // free. A file put there between the look and the rename would be
    // replaced: such a file system offers nothing that could prevent it.
    struct stat taken;
    if (lstat(to, &taken) == 0)
        return EEXIST;
    return rename(from, to) == 0 ? 0 : errno;
}

// The target as a rename finds it: 0 when it may go ahead (exists tells
// whether it replaces a file), or the Win32 error.
DWORD CheckTarget(LPCSTR to, DWORD flags, bool &exists)
{
    struct stat target;
    exists = lstat(to, &target) == 0;
    if (!exists)
        return ERROR_SUCCESS;
    if (!(flags & MOVEFILE_REPLACE_EXISTING))
        return ERROR_ALREADY_EXISTS;
    if (S_ISDIR(target.st_mode) || HeldWithoutDeleteSharing(to, target))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// Moves from to to as MoveFileExA is asked, with the table locked. A name
// that comes or goes between the check and the move is checked again.
DWORD Move(LPCSTR from, LPCSTR to, DWORD flags)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool exists = false;
        DWORD refused = CheckTarget(to, flags, exists);
        if (refused != ERROR_SUCCESS)
            return refused;
        int error = exists ? ReplaceInOneStep(from, to)
                           : RenameToFreeName(from, to);
        if (error == 0)
            return ERROR_SUCCESS;
        bool changedMeanwhile = exists ? error == ENOENT : error == EEXIST;
        if (!changedMeanwhile || (exists && access(from, F_OK) != 0))
            return NameErrorFromErrno(to, error);
    }
    return ERROR_ACCESS_DENIED;
}

// Moves a file that waits, unnamed, for its name (its delete mark taken
// back, kernel32_disposition.cpp): to a free name by one link, so that a
// kill leaves it nowhere but there; over a file by taking its own name
// first and renaming over, the one step that can replace. A refused
// rename leaves it at its own name, as it would be on Windows.
DWORD MoveKeptFile(int kept, LPCSTR from, LPCSTR to, DWORD flags)
{
    DWORD error = LinkKeptFile(kept, to);
    if (error != ERROR_ALREADY_EXISTS || !(flags & MOVEFILE_REPLACE_EXISTING))
        return error;
    error = NameKeptFile(kept);
    return error != ERROR_SUCCESS ? error : Move(from, to, flags);
}

DWORD MoveNamedFile(LPCSTR from, LPCSTR to, DWORD flags)
{
    struct stat source;
    if (lstat(from, &source) != 0)
        return NameErrorFromErrno(from, errno);
    if (HeldWithoutDeleteSharing(from, source))
        return ERROR_SHARING_VIOLATION;
    return Move(from, to, flags);
}

} // namespace

extern "C" BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (!ValidName(from) || !ValidName(to))
        return FALSE;
    TableGuard guard;
    int kept = KeptUnnamedFileAt(from);
    DWORD error = kept >= 0 ? MoveKeptFile(kept, from, to, flags)
                            : MoveNamedFile(from, to, flags);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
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
        SetLastErrorOfName(name, errno);
        return FALSE;
    }
    if (S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (HeldWithoutDeleteSharing(name, info)) {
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
