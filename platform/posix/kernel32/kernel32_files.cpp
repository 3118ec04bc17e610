// Files: opening them as the program does (CREATE_NEW and OPEN_EXISTING),
// with share modes and templates, reading, sizes and times, the file
// pointer and the end of file.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32_console.h"
#include "kernel32_handles.h"

using namespace kernel32;

namespace {

// A file created without a template may hold the owner key or deciphered
// text, so it is private to its owner.
const mode_t NewFileMode = 0600;

// Windows gives a file created with a template file the template's
// attributes; here that is its permission bits, which the umask then
// narrows as it narrows cp's copy. The template must be open for reading.
bool ModeOfTemplate(HANDLE templateFile, mode_t &mode)
{
    mode = NewFileMode;
    if (templateFile == NULL)
        return true;
    int index = FileIndexWith(templateFile, GENERIC_READ);
    if (index < 0)
        return false;
    const KernelObject &file = ObjectAt(index);
    struct stat info;
    if (fstat(file.descriptor, &info) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    mode = info.st_mode & 0777;
    return true;
}

bool IsWildcardName(LPCSTR name)
{
    return strpbrk(name, "*?") != NULL;
}

int AccessFlags(DWORD access)
{
    bool reads = (access & GENERIC_READ) != 0;
    bool writes = (access & GENERIC_WRITE) != 0;
    if (reads && writes)
        return O_RDWR;
    return writes ? O_WRONLY : O_RDONLY;
}

bool ShareAllows(DWORD share, DWORD access)
{
    if ((access & GENERIC_READ) && !(share & FILE_SHARE_READ))
        return false;
    if ((access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))
        return false;
    if ((access & DELETE) && !(share & FILE_SHARE_DELETE))
        return false;
    return true;
}

bool TakesPartInSharing(DWORD access)
{
    return (access & (GENERIC_READ | GENERIC_WRITE | DELETE)) != 0;
}

// Every open of a file, handle closed or not while a mapping keeps it, must
// allow the new access, and the new share mode must allow each of theirs.
// As on Windows, an open that neither reads, writes nor deletes takes no
// part.
bool SharingAllowed(dev_t device, ino_t inode, DWORD access, DWORD share)
{
    if (!TakesPartInSharing(access))
        return true;
    for (int i = 0; i < MaxObjects; ++i) {
        const KernelObject &other = ObjectAt(i);
        if (other.kind != FileObject || other.device != device ||
            other.inode != inode || !TakesPartInSharing(other.access))
            continue;
        if (!ShareAllows(other.share, access) ||
            !ShareAllows(share, other.access))
            return false;
    }
    return true;
}

// Opens the name, creating it for CREATE_NEW. Non-blocking, so that a FIFO
// cannot hang the open. A writer's descriptor reads too where the file
// lets it, since the share mode's record between processes is a lock that
// only a reader's descriptor may take; the handle's own access still
// decides what the calls do.
int OpenDescriptor(LPCSTR name, DWORD access, DWORD disposition,
                   mode_t newMode)
{
    int flags = AccessFlags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (disposition == CREATE_NEW)
        return open(name, (flags & ~O_ACCMODE) | O_RDWR | O_CREAT | O_EXCL,
                    newMode);
    if ((flags & O_ACCMODE) == O_WRONLY) {
        int descriptor = open(name, (flags & ~O_ACCMODE) | O_RDWR);
        if (descriptor >= 0 || errno != EACCES)
            return descriptor;
    }
    return open(name, flags);
}

// Checks what the open found. Returns the error, or ERROR_SUCCESS.
DWORD AdmitOpenFile(int descriptor, DWORD access, DWORD share, bool created,
                    struct stat &info)
{
    if (fstat(descriptor, &info) != 0)
        return ErrorFromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return ERROR_ACCESS_DENIED;
    // A read-only file refuses every writer, the superuser too.
    if (!created && (access & GENERIC_WRITE) && !(info.st_mode & S_IWUSR))
        return ERROR_ACCESS_DENIED;
    if (!SharingAllowed(info.st_dev, info.st_ino, access, share) ||
        (TakesPartInSharing(access) &&
         !OtherOpensAllow(descriptor, access, share)))
        return ERROR_SHARING_VIOLATION;
    int flags = fcntl(descriptor, F_GETFL);
    if (flags != -1)
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    return ERROR_SUCCESS;
}

// What fstat says of an open file; false with the last
// error set.
bool StatOfFile(HANDLE file, struct stat &info)
{
    TableGuard guard;
    int index = IndexOf(file, FileObject);
    if (index < 0)
        return false;
    if (fstat(ObjectAt(index).descriptor, &info) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

// A read at an OVERLAPPED's offset on a synchronous handle, done when it
// returns, as Windows makes it: short only at the end of the file, and
// refused with ERROR_HANDLE_EOF from there on; the file pointer ends after
// the bytes read. Outside the table's lock, so that the workers of one
// operation read at once.
BOOL ReadAt(HANDLE file, BYTE *bytes, DWORD length, LPDWORD read,
            const OVERLAPPED &at)
{
    unsigned long long offset = ((unsigned long long)at.OffsetHigh << 32) |
                                at.Offset;
    if (offset > (unsigned long long)INT64_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int index = HoldFileFor(file, GENERIC_READ);
    if (index < 0)
        return FALSE;
    int descriptor = ObjectAt(index).descriptor;
    DWORD done = 0;
    int error = 0;
    bool ended = false;
    while (done < length && error == 0 && !ended) {
        ssize_t count = ::pread(descriptor, bytes + done, length - done,
                                (off_t)(offset + done));
        if (count > 0)
            done += (DWORD)count;
        else if (count == 0)
            ended = true;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && done > 0)
        lseek(descriptor, (off_t)(offset + done), SEEK_SET);
    LetFileGo(index);
    if (read != NULL)
        *read = done;
    if (error != 0) {
        SetLastErrorFromErrno(error);
        return FALSE;
    }
    if (ended && done == 0 && length > 0) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace

extern "C" HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share,
                                     LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags,
                                     HANDLE templateFile)
{
    (void)security;
    (void)flags;
    if (name == NULL || *name == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (IsWildcardName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // The program opens files in two ways only.
    if (disposition != CREATE_NEW && disposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    TableGuard guard;
    // Windows keeps a marked file's name until its last close, and opens
    // nothing under it meanwhile.
    if (NameMarkedForDeletion(name)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    mode_t newMode;
    if (!ModeOfTemplate(templateFile, newMode))
        return INVALID_HANDLE_VALUE;
    int index = NewObject(FileObject);
    if (index < 0)
        return INVALID_HANDLE_VALUE;
    bool created = disposition == CREATE_NEW;
    int descriptor = OpenDescriptor(name, access, disposition, newMode);
    if (descriptor < 0) {
        DWORD error = NameErrorFromErrno(name, errno);
        Release(index);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    DWORD error = AdmitOpenFile(descriptor, access, share, created, info);
    if (error != ERROR_SUCCESS) {
        close(descriptor);
        Release(index);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }

    KernelObject &file = ObjectAt(index);
    file.descriptor = descriptor;
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.access = access;
    file.share = share;
    if (access & DELETE)
        KeepNameForDisposition(file, name);
    SetLastError(ERROR_SUCCESS);
    return HandleOf(index);
}

extern "C" BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead,
                                LPDWORD read, LPOVERLAPPED overlapped)
{
    if (!TransferAllowed(buffer, toRead, read, NULL))
        return FALSE;
    int standard = StandardDescriptorOf(file);
    if (standard >= 0)
        return ReadStandard(standard, buffer, toRead, read);
    if (overlapped != NULL)
        return ReadAt(file, (BYTE *)buffer, toRead, read, *overlapped);
    TableGuard guard;
    int index = FileIndexWith(file, GENERIC_READ);
    if (index < 0)
        return FALSE;
    const KernelObject &object = ObjectAt(index);
    // A file read stops short only at its end.
    DWORD done = 0;
    while (done < toRead) {
        ssize_t count =
            ::read(object.descriptor, (char *)buffer + done, toRead - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            SetLastErrorFromErrno(errno);
            if (read != NULL)
                *read = done;
            return FALSE;
        }
        if (count == 0)
            break;
        done += (DWORD)count;
    }
    if (read != NULL)
        *read = done;
    return TRUE;
}

extern "C" DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    struct stat info;
    if (!StatOfFile(file, info))
        return INVALID_FILE_SIZE;
    unsigned long long size = (unsigned long long)info.st_size;
    if (sizeHigh != NULL)
        *sizeHigh = (DWORD)(size >> 32);
    // A true low part of 0xFFFFFFFF must be told from a failure.
    if ((DWORD)size == INVALID_FILE_SIZE)
        SetLastError(ERROR_SUCCESS);
    return (DWORD)size;
}

// From the file's start, the one way the program moves the pointer.
extern "C" DWORD WINAPI SetFilePointer(HANDLE file, LONG distanceLow,
                                       PLONG distanceHigh, DWORD method)
{
    TableGuard guard;
    int index = IndexOf(file, FileObject);
    if (index < 0)
        return INVALID_SET_FILE_POINTER;
    if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    long long position = distanceLow;
    if (distanceHigh != NULL)
        position = (long long)(((unsigned long long)(DWORD)*distanceHigh << 32) |
                               (DWORD)distanceLow);
    if (position < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(ObjectAt(index).descriptor, (off_t)position, SEEK_SET) < 0) {
        SetLastErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != NULL)
        *distanceHigh = (LONG)(position >> 32);
    if ((DWORD)position == INVALID_SET_FILE_POINTER)
        SetLastError(ERROR_SUCCESS);
    return (DWORD)position;
}

extern "C" BOOL WINAPI SetEndOfFile(HANDLE file)
{
    TableGuard guard;
    int index = FileIndexWith(file, GENERIC_WRITE);
    if (index < 0)
        return FALSE;
    const KernelObject &object = ObjectAt(index);
    off_t position = lseek(object.descriptor, 0, SEEK_CUR);
    struct stat info;
    if (position < 0 || fstat(object.descriptor, &info) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    // Windows never cuts the pages of a mapped file away under its views.
    if (position < info.st_size && FileHasMapping(info.st_dev, info.st_ino)) {
        SetLastError(ERROR_USER_MAPPED_FILE);
        return FALSE;
    }
    if (position > info.st_size)
        IgnoreFileSizeSignal();
    if (ftruncate(object.descriptor, position) != 0) {
        SetLastError(LengthErrorFromErrno(errno, (unsigned long long)position));
        return FALSE;
    }
    return TRUE;
}

// Windows makes the bytes up to the length valid without writing them,
// which shows what the disk held before and so asks for a right that
// programs do not hold. Here the blocks are allocated and read as zeros,
// so no right is needed: the file system has nothing left to allocate when
// the bytes are written.
extern "C" BOOL WINAPI SetFileValidData(HANDLE file, LONGLONG validDataLength)
{
    TableGuard guard;
    int index = FileIndexWith(file, GENERIC_WRITE);
    if (index < 0)
        return FALSE;
    const KernelObject &object = ObjectAt(index);
    struct stat info;
    if (fstat(object.descriptor, &info) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if (validDataLength <= 0 || validDataLength > (LONGLONG)info.st_size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int failed;
    do
        failed = fallocate(object.descriptor, 0, 0, (off_t)validDataLength);
    while (failed != 0 && errno == EINTR);
    if (failed != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}
