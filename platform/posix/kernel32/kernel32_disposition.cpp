// A file's delete disposition. Windows deletes a file marked for deletion
// when its last handle closes, also when the system closes the handles of a
// process that was killed, and the mark can be taken back until then. The
// Linux kernel does that for a file without a name: marking moves the
// file's bytes into a new unnamed file (O_TMPFILE) in the same folder,
// which takes the handle's place, and removes the name; taking the mark
// back links the unnamed file under that name again. A kill in between
// leaves nothing behind.
//
// Where this differs from Windows: a marked file keeps its name there, and
// no one can open it meanwhile; here the name is free meanwhile. A file
// that another process puts under the name in that time (another instance
// that placed its own file there, about to rename it away) makes taking
// the mark back wait a moment, then fail with ERROR_FILE_EXISTS; that file
// is never touched. A file system without unnamed files (FUSE, FAT, NFS)
// refuses the mark with ERROR_NOT_SUPPORTED, and the file keeps its name.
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

// Links the unnamed file under its name; never replaces a file there.
bool LinkUnderItsName(const KernelObject &file)
{
    if (linkat(file.descriptor, "", file.folder, file.leaf, AT_EMPTY_PATH) ==
        0)
        return true;
    if (errno == EEXIST)
        return false;
    // Without the right to link by descriptor, through its /proc entry.
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", file.descriptor);
    return linkat(AT_FDCWD, path, file.folder, file.leaf, AT_SYMLINK_FOLLOW) ==
           0;
}

DWORD TakeBackMark(int index)
{
    KernelObject &file = ObjectAt(index);
    for (int waited = 0; !LinkUnderItsName(file); ++waited) {
        if (errno != EEXIST || waited >= NameWaitMilliseconds)
            return ErrorFromErrno(errno);
        usleep(1000);
    }
    file.deletePending = false;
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

} // namespace

namespace kernel32 {

// A file opened with FILE_FLAG_DELETE_ON_CLOSE: Windows removes it at
// its last close, also after a kill, and no one can open it meanwhile.
// Here the name goes at once, while it is still this file, and the kernel
// frees the file at the last close; no mark can take that back.
void RemoveNameForDeleteOnClose(const KernelObject &file)
{
    if (file.folder >= 0 && NameIsStill(file))
        unlinkat(file.folder, file.leaf, 0);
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
    char folder[4096];
    const char *leaf = SplitName(name, folder, sizeof folder);
    struct stat named;
    bool folderSeen = false;
    for (int i = 0; leaf != NULL && i < MaxObjects; ++i) {
        const KernelObject &file = ObjectAt(i);
        if (file.kind != FileObject || !file.deletePending || file.folder < 0 ||
            strcmp(file.leaf, leaf) != 0)
            continue;
        if (!folderSeen && stat(folder, &named) != 0)
            return false;
        folderSeen = true;
        struct stat marked;
        if (fstat(file.folder, &marked) == 0 && marked.st_dev == named.st_dev &&
            marked.st_ino == named.st_ino)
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
    if (marks != ObjectAt(index).deletePending)
        error = marks ? MarkForDeletion(index) : TakeBackMark(index);
    SetLastError(error);
    return error == ERROR_SUCCESS;
}
