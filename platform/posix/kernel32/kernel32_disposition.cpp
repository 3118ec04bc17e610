// A file's delete disposition. Windows deletes a file marked for deletion
// when its last handle closes, also when the system closes the handles of a
// process that was killed, and the mark can be taken back until then. The
// Linux kernel does that for a file without a name: marking moves the
// file's bytes into a new unnamed file (O_TMPFILE) in the same folder,
// which takes the handle's place, and removes the name. Taking the mark
// back leaves the file unnamed until it needs its name: MoveFileExA from
// that name links it straight to the new name, in one step that fails
// where that name is taken, and the last close links it under its own
// name again. A kill before either leaves nothing behind.
//
// Where this differs from Windows: a marked file keeps its name there, and
// no one can open it meanwhile; here the name is free meanwhile, also once
// the mark is taken back, until the move or the close. A file that another
// process puts under the name in that time (another instance that placed
// its own file there, about to rename it away) makes giving the name back
// wait a moment, then fail with ERROR_FILE_EXISTS; that file is never
// touched. A file system without unnamed files (FUSE, FAT, NFS) refuses
// the mark with ERROR_NOT_SUPPORTED, and the file keeps its name.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32_handles.h"

using namespace kernel32;

namespace {

// Long enough for another instance to rename its file away from the name.
const int NameWaitMilliseconds = 2000;

// Another handle or a mapping of the file would go on seeing the named
// file, not the unnamed one that takes its place.
bool OnlyOpenOfItsFile(int index)
{
    const KernelObject &file = ObjectAt(index);
    for (int i = 0; i < MaxObjects; ++i) {
        const KernelObject &other = ObjectAt(i);
        if (i != index &&
            (other.kind == FileObject || other.kind == MappingObject) &&
            other.device == file.device && other.inode == file.inode)
            return false;
    }
    return true;
}

bool CopyBytes(int from, int to, off_t size)
{
    off_t in = 0, out = 0;
    while (in < size) {
        ssize_t copied =
            copy_file_range(from, &in, to, &out, (size_t)(size - in), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied <= 0) {
            if (copied == 0)
                errno = EIO;
            return false;
        }
    }
    return true;
}

// Whether the folder's entry of that name is still the given file: one
// that took its place is someone else's and is never removed.
bool NameIsStill(const KernelObject &file)
{
    struct stat info;
    return fstatat(file.folder, file.leaf, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           info.st_dev == file.device && info.st_ino == file.inode;
}

DWORD MarkForDeletion(int index)
{
    KernelObject &file = ObjectAt(index);
    if (file.folder < 0)
        return ERROR_NOT_SUPPORTED;
    if (!OnlyOpenOfItsFile(index))
        return ERROR_SHARING_VIOLATION;
    struct stat info;
    if (fstat(file.descriptor, &info) != 0)
        return ErrorFromErrno(errno);
    int unnamed = openat(file.folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC,
                         info.st_mode & 07777);
    if (unnamed < 0)
        return ERROR_NOT_SUPPORTED;
    off_t position = lseek(file.descriptor, 0, SEEK_CUR);
    // fchmod, for the very bits the named file had: the umask applied once.
    bool moved = position >= 0 && fchmod(unnamed, info.st_mode & 07777) == 0 &&
                 CopyBytes(file.descriptor, unnamed, info.st_size) &&
                 lseek(unnamed, position, SEEK_SET) >= 0 &&
                 fstat(unnamed, &info) == 0;
    if (moved && !NameIsStill(file)) {
        moved = false;
        errno = ENOENT;
    }
    if (!moved || unlinkat(file.folder, file.leaf, 0) != 0) {
        DWORD error = ErrorFromErrno(errno);
        close(unnamed);
        return error;
    }
    dup3(unnamed, file.descriptor, O_CLOEXEC);
    close(unnamed);
    // The unnamed file's open records the handle's share mode anew, for the
    // opens of other processes once the mark is taken back; none can be
    // open meanwhile.
    OtherOpensAllow(file.descriptor, file.access, file.share);
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.deletePending = true;
    return ERROR_SUCCESS;
}

// Links the unnamed file under that name, relative to folder; never
// replaces a file there.
bool LinkUnder(const KernelObject &file, int folder, const char *name)
{
    if (linkat(file.descriptor, "", folder, name, AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Without the right to link by descriptor, through its /proc entry.
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", file.descriptor);
    return linkat(AT_FDCWD, path, folder, name, AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file its own name back, waiting a moment for a file
// that took the name meanwhile to go.
DWORD LinkUnderItsName(KernelObject &file)
{
    for (int waited = 0; !LinkUnder(file, file.folder, file.leaf); ++waited) {
        if (errno != EEXIST || waited >= NameWaitMilliseconds)
            return ErrorFromErrno(errno);
        usleep(1000);
    }
    file.awaitsName = false;
    return ERROR_SUCCESS;
}

// An unnamed file that is marked again was never named meanwhile.
DWORD MarkAgain(KernelObject &file)
{
    file.awaitsName = false;
    file.deletePending = true;
    return ERROR_SUCCESS;
}

DWORD TakeBackMark(KernelObject &file)
{
    file.deletePending = false;
    file.awaitsName = true;
    return ERROR_SUCCESS;
}

// The folder part of a name ("." for a bare name) and its last part, or
// NULL when the folder does not fit.
const char *SplitName(LPCSTR name, char *folder, size_t size)
{
    const char *slash = strrchr(name, '/');
    if (slash == NULL) {
        strcpy(folder, ".");
        return name;
    }
    size_t length = slash == name ? 1 : (size_t)(slash - name);
    if (length >= size)
        return NULL;
    memcpy(folder, name, length);
    folder[length] = '\0';
    return slash + 1;
}

// Whether a folder's descriptor is the folder of that path.
bool IsFolder(int descriptor, const char *path)
{
    struct stat named, own;
    return stat(path, &named) == 0 && fstat(descriptor, &own) == 0 &&
           named.st_dev == own.st_dev && named.st_ino == own.st_ino;
}

// Whether name is the file's own: its leaf in its folder.
bool IsItsName(const KernelObject &file, LPCSTR name)
{
    char folder[4096];
    const char *leaf = SplitName(name, folder, sizeof folder);
    return leaf != NULL && file.folder >= 0 && strcmp(leaf, file.leaf) == 0 &&
           IsFolder(file.folder, folder);
}

} // namespace

namespace kernel32 {

int KeptUnnamedFileAt(LPCSTR name)
{
    for (int i = 0; i < MaxObjects; ++i) {
        const KernelObject &file = ObjectAt(i);
        if (file.kind == FileObject && file.awaitsName && IsItsName(file, name))
            return i;
    }
    return -1;
}

DWORD LinkKeptFile(int index, LPCSTR to)
{
    KernelObject &file = ObjectAt(index);
    if (!LinkUnder(file, AT_FDCWD, to))
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno);
    file.awaitsName = false;
    return ERROR_SUCCESS;
}

DWORD NameKeptFile(int index)
{
    return LinkUnderItsName(ObjectAt(index));
}

void NameKeptFileAtClose(KernelObject &file)
{
    if (file.kind == FileObject && file.awaitsName)
        LinkUnderItsName(file);
}

// Called by CreateFileA for a file opened with the DELETE right.
void KeepNameForDisposition(KernelObject &file, LPCSTR name)
{
    char folder[4096];
    const char *leaf = SplitName(name, folder, sizeof folder);
    if (leaf == NULL || strlen(leaf) >= sizeof file.leaf)
        return;
    file.folder = open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    strcpy(file.leaf, leaf);
}

bool NameMarkedForDeletion(LPCSTR name)
{
    for (int i = 0; i < MaxObjects; ++i) {
        const KernelObject &file = ObjectAt(i);
        if (file.kind == FileObject && file.deletePending &&
            IsItsName(file, name))
            return true;
    }
    return false;
}

} // namespace kernel32

BOOL kernel32::SetDisposition(HANDLE handle, LPVOID info, DWORD size)
{
    if (info == NULL || size < sizeof(FILE_DISPOSITION_INFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TableGuard guard;
    int index = FileIndexWith(handle, DELETE);
    if (index < 0)
        return FALSE;
    bool marks = ((const FILE_DISPOSITION_INFO *)info)->DeleteFile != 0;
    DWORD error = ERROR_SUCCESS;
    KernelObject &file = ObjectAt(index);
    if (marks && file.awaitsName)
        error = MarkAgain(file);
    else if (marks != file.deletePending)
        error = marks ? MarkForDeletion(index) : TakeBackMark(file);
    SetLastError(error);
    return error == ERROR_SUCCESS;
}
