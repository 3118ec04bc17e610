// Named mutexes. A mutex is a lock file in the program's private folder
// (kernel32_private_folder.h), the one that holds the registry with the
// owner key, locked with flock, so that the kernel releases it when its
// owner dies however it ends, and no one but its user can plant a file at
// its name or hold it first. Whatever is found at that name and is not a
// plain file of the user's own (a link, a pipe, a folder) is refused, never
// followed, as Windows refuses a name that an object of another kind
// holds: with ERROR_INVALID_HANDLE. The file's one byte says whether its
// owner still held it: a wait that finds it held was left by an owner that
// never released it, and owns an abandoned mutex. Within the process,
// ownership belongs to a thread and may be taken again by that thread, once
// more for each ReleaseMutex. Short of Windows: a mutex is abandoned when
// its last handle closes while it is owned, not when the owning thread
// ends, and ERROR_ALREADY_EXISTS tells only of this process's own handles.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "kernel32_error_texts.h"
#include "kernel32_handles.h"
#include "kernel32_private_folder.h"

using namespace kernel32;

namespace {

// The file's byte while an owner holds the mutex, and once it released it.
const char HeldMark = '1';
const char FreeMark = '0';

struct Mutex {
    bool used;
    char fileName[MAX_PATH]; // "" for a mutex without a name
    int descriptor;          // the locked file, or -1 without a name
    int references;          // open handles, and waits under way
    bool owned;              // by owner, or being taken by it
    bool taking;             // owner waits for the file's lock
    pthread_t owner;
    DWORD count;             // waits the owner has not released yet
};

const int MaxMutexes = 16;
Mutex mutexes[MaxMutexes];
pthread_mutex_t mutexLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t mutexFreed = PTHREAD_COND_INITIALIZER;

class MutexGuard {
public:
    MutexGuard() { pthread_mutex_lock(&mutexLock); }
    ~MutexGuard() { pthread_mutex_unlock(&mutexLock); }
    MutexGuard(const MutexGuard &) = delete;
    MutexGuard &operator=(const MutexGuard &) = delete;
};

// The lock files' names begin with this, so that none is ever one of the
// registry's own files in the same folder.
const char LockFilePrefix[] = "mutex-";

// The session's namespace prefixes mean nothing here: there is one session.
// Other characters than letters, digits and " ._-" are written %XX, so that
// any name is one file name and no two names share one.
DWORD FileNameOf(LPCSTR name, char *fileName)
{
    if (strncmp(name, "Local\\", 6) == 0)
        name += 6;
    else if (strncmp(name, "Global\\", 7) == 0)
        name += 7;
    size_t length = strlen(LockFilePrefix);
    memcpy(fileName, LockFilePrefix, length);
    for (const char *c = name; *c != '\0'; ++c) {
        unsigned char byte = (unsigned char)*c;
        if (byte == '\\')
            return ERROR_INVALID_NAME;
        bool plain = (byte >= 'a' && byte <= 'z') ||
                     (byte >= 'A' && byte <= 'Z') ||
                     (byte >= '0' && byte <= '9') || byte == ' ' ||
                     byte == '_' || byte == '-' || byte == '.';
        if (length + (plain ? 1 : 3) + 1 > MAX_PATH)
            return ERROR_FILENAME_EXCED_RANGE;
        if (plain)
            fileName[length++] = (char)byte;
        else
            length += (size_t)snprintf(fileName + length, 4, "%%%02X", byte);
    }
    fileName[length] = '\0';
    return ERROR_SUCCESS;
}

// The private folder, made when missing, and its path.
DWORD OpenMutexFolder(int *folder, char *path, size_t size)
{
    int error = PrivateFolderPath(path, size);
    if (error == 0)
        error = OpenPrivateFolder(path, folder);
    if (error == ENOENT) {
        error = MakePrivateFolders(path);
        if (error == 0)
            error = OpenPrivateFolder(path, folder);
    }
    return ErrorFromErrno(error);
}

// A lock is a plain file of the user's with no other name: writing its byte
// can then never change a file that is anything else. Whatever else is
// found at the name was put there by hand or by another program, and only
// the user can tell what it is: it is refused, never followed nor removed,
// and its path is kept for the words of the refusal.
DWORD OpenLockFile(const char *fileName, int *descriptor)
{
    int folder = -1;
    char folderPath[PATH_MAX];
    DWORD error = OpenMutexFolder(&folder, folderPath, sizeof folderPath);
    if (error != ERROR_SUCCESS)
        return error;
    int fd = openat(folder, fileName,
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                    0600);
    const int openError = errno;
    close(folder);
    if (fd < 0) {
        if (openError != ELOOP && openError != EISDIR && openError != EACCES &&
            openError != ENXIO)
            return ErrorFromErrno(openError);
        NoteRefusedLockPath(folderPath, fileName);
        return ERROR_INVALID_HANDLE;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid() || info.st_nlink != 1) {
        close(fd);
        NoteRefusedLockPath(folderPath, fileName);
        return ERROR_INVALID_HANDLE;
    }
    // Readable and writable by its owner alone, whatever the umask made it,
    // or the next open would refuse it; one that refuses is still a lock.
    if ((info.st_mode & 07777) != 0600)
        (void)fchmod(fd, 0600);
    *descriptor = fd;
    return ERROR_SUCCESS;
}

// This process's mutex of that name, or a new one; -1 with the error set.
int FindOrAddMutex(const char *fileName, bool *existed)
{
    int free = -1;
    for (int i = 0; i < MaxMutexes; ++i) {
        if (!mutexes[i].used) {
            if (free < 0)
                free = i;
        } else if (fileName[0] != '\0' &&
                   strcmp(mutexes[i].fileName, fileName) == 0) {
            *existed = true;
            return i;
        }
    }
    *existed = false;
    if (free < 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return -1;
    }
    Mutex &mutex = mutexes[free];
    memset(&mutex, 0, sizeof mutex);
    mutex.descriptor = -1;
    if (fileName[0] != '\0') {
        DWORD error = OpenLockFile(fileName, &mutex.descriptor);
        if (error != ERROR_SUCCESS) {
            SetLastError(error);
            return -1;
        }
    }
    strcpy(mutex.fileName, fileName);
    mutex.used = true;
    return free;
}

void DropReference(int slot)
{
    Mutex &mutex = mutexes[slot];
    if (--mutex.references > 0)
        return;
    // Closing the file releases its lock and leaves the held mark: a mutex
    // still owned when its last handle goes is abandoned.
    if (mutex.descriptor >= 0)
        close(mutex.descriptor);
    mutex.used = false;
}

bool TimedOut(const struct timespec &deadline)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline.tv_sec ||
           (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

// Takes the file's lock, waiting at most until deadline unless forever.
// ERROR_SUCCESS, WAIT_TIMEOUT or an error.
DWORD LockTheFile(int fd, bool forever, const struct timespec &deadline)
{
    for (;;) {
        if (flock(fd, forever ? LOCK_EX : LOCK_EX | LOCK_NB) == 0)
            return ERROR_SUCCESS;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return ErrorFromErrno(errno);
        if (TimedOut(deadline))
            return WAIT_TIMEOUT;
        usleep(2000);
    }
}

// Waits for another thread of the process to release the mutex.
bool AwaitThreads(Mutex &mutex, bool forever, const struct timespec &deadline)
{
    while (mutex.owned) {
        if (forever) {
            pthread_cond_wait(&mutexFreed, &mutexLock);
            continue;
        }
        // The condition's clock is the real-time one: a deadline in it.
        struct timespec now, wall;
        clock_gettime(CLOCK_MONOTONIC, &now);
        clock_gettime(CLOCK_REALTIME, &wall);
        long long left = (deadline.tv_sec - now.tv_sec) * 1000000000LL +
                         (deadline.tv_nsec - now.tv_nsec);
        if (left <= 0)
            return false;
        long long until = wall.tv_nsec + left;
        wall.tv_sec += (time_t)(until / 1000000000LL);
        wall.tv_nsec = (long)(until % 1000000000LL);
        pthread_cond_timedwait(&mutexFreed, &mutexLock, &wall);
    }
    return true;
}

// Called with a reference taken, which it drops.
DWORD WaitForMutex(int slot, DWORD milliseconds)
{
    const bool forever = milliseconds == INFINITE;
    const struct timespec deadline =
        DeadlineAfter(CLOCK_MONOTONIC, milliseconds);

    pthread_mutex_lock(&mutexLock);
    Mutex &mutex = mutexes[slot];
    if (mutex.owned && !mutex.taking &&
        pthread_equal(mutex.owner, pthread_self())) {
        ++mutex.count;
        DropReference(slot);
        pthread_mutex_unlock(&mutexLock);
        return WAIT_OBJECT_0;
    }
    DWORD result = WAIT_TIMEOUT;
    if (AwaitThreads(mutex, forever, deadline)) {
        mutex.owned = true;
        mutex.taking = true;
        mutex.owner = pthread_self();
        DWORD locked = ERROR_SUCCESS;
        char mark = FreeMark;
        if (mutex.descriptor >= 0) {
            // Other threads wait on owned meanwhile, not on the file.
            pthread_mutex_unlock(&mutexLock);
            locked = LockTheFile(mutex.descriptor, forever, deadline);
            if (locked == ERROR_SUCCESS) {
                if (pread(mutex.descriptor, &mark, 1, 0) != 1)
                    mark = FreeMark;
                (void)pwrite(mutex.descriptor, &HeldMark, 1, 0);
            }
            pthread_mutex_lock(&mutexLock);
        }
        mutex.taking = false;
        if (locked == ERROR_SUCCESS) {
            mutex.count = 1;
            result = mark == HeldMark ? WAIT_ABANDONED : WAIT_OBJECT_0;
        } else {
            mutex.owned = false;
            pthread_cond_broadcast(&mutexFreed);
            if (locked != WAIT_TIMEOUT) {
                SetLastError(locked);
                result = WAIT_FAILED;
            }
        }
    }
    DropReference(slot);
    pthread_mutex_unlock(&mutexLock);
    return result;
}

// The mutex behind a handle, with a reference that keeps it while the call
// needs it even if another thread closes the handle; or -1 with
// ERROR_INVALID_HANDLE.
int TakeMutex(HANDLE handle)
{
    TableGuard table;
    int index = IndexOf(handle, MutexObject);
    if (index < 0)
        return -1;
    MutexGuard guard;
    int slot = ObjectAt(index).fileIndex;
    ++mutexes[slot].references;
    return slot;
}

} // namespace

namespace kernel32 {

void ForgetMutexesInChild()
{
    for (int i = 0; i < MaxObjects; ++i)
        if (ObjectAt(i).kind == MutexObject)
            ObjectAt(i).kind = NoObject;
    for (Mutex &mutex : mutexes) {
        if (mutex.used && mutex.descriptor >= 0)
            close(mutex.descriptor);
        mutex.used = false;
    }
    // Another thread of the parent may have held them: the child has none.
    pthread_mutex_init(&mutexLock, NULL);
    pthread_cond_init(&mutexFreed, NULL);
}

void CloseMutexHandle(int index)
{
    int slot = ObjectAt(index).fileIndex;
    Release(index);
    MutexGuard guard;
    DropReference(slot);
}

} // namespace kernel32

// Only what the program asks for: no security attributes and no initial
// ownership, which it takes with a wait.
extern "C" HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES security,
                                      BOOL initialOwner, LPCSTR name)
{
    if (security != NULL || initialOwner) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    char fileName[MAX_PATH] = "";
    if (name != NULL && name[0] != '\0') { // "" names no mutex, as on Windows
        DWORD error = FileNameOf(name, fileName);
        if (error != ERROR_SUCCESS) {
            SetLastError(error);
            return NULL;
        }
    }
    TableGuard table;
    MutexGuard guard;
    int index = NewObject(MutexObject);
    if (index < 0)
        return NULL;
    bool existed = false;
    int slot = FindOrAddMutex(fileName, &existed);
    if (slot < 0) {
        DWORD error = GetLastError();
        Release(index);
        SetLastError(error);
        return NULL;
    }
    ++mutexes[slot].references;
    ObjectAt(index).fileIndex = slot;
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return HandleOf(index);
}

namespace kernel32 {

DWORD WaitForMutexHandle(HANDLE object, DWORD milliseconds)
{
    int slot = TakeMutex(object);
    if (slot < 0)
        return WAIT_FAILED;
    return WaitForMutex(slot, milliseconds);
}

} // namespace kernel32

extern "C" BOOL WINAPI ReleaseMutex(HANDLE object)
{
    int slot = TakeMutex(object);
    if (slot < 0)
        return FALSE;
    MutexGuard guard;
    Mutex &mutex = mutexes[slot];
    BOOL released = FALSE;
    if (!mutex.owned || mutex.taking ||
        !pthread_equal(mutex.owner, pthread_self())) {
        SetLastError(ERROR_NOT_OWNER);
    } else if (--mutex.count > 0) {
        released = TRUE;
    } else {
        if (mutex.descriptor >= 0) {
            (void)pwrite(mutex.descriptor, &FreeMark, 1, 0);
            flock(mutex.descriptor, LOCK_UN);
        }
        mutex.owned = false;
        pthread_cond_broadcast(&mutexFreed);
        released = TRUE;
    }
    DropReference(slot);
    return released;
}
