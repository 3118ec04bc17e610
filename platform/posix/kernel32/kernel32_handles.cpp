/*
 * Keeps the table of kernel objects that handles stand for, with the lock, the wake-up condition
 * and the per-thread last error that go with it. A handle value is computed from a slot's index,
 * and looking it up checks the range, the kind and that the handle is still open. Slots are
 * counted by reference: closing a handle ends its value at once, but the descriptor and slot last
 * until the final reference is dropped. Apart from the calls that take the lock themselves, the
 * table functions expect their caller to hold it.
 */
#include "kernel32_handles.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace kernel32 {

namespace {

KernelObject objects[MaxObjects];
pthread_mutex_t tableLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t signalled = PTHREAD_COND_INITIALIZER;

// Handle values are multiples of 4 as on Windows, far from NULL and from
// INVALID_HANDLE_VALUE, and from the fixed module handle.
const uintptr_t FirstHandle = 0x1000;

thread_local DWORD lastError = ERROR_SUCCESS;

// Runs in the child's only thread, which holds the lock since LockTable ran before the fork, so
// the mutexes are forgotten before the table is opened again.
void UnlockInChild()
{
    ForgetMutexesInChild();
    UnlockTable();
}

void HandleFork()
{
    pthread_atfork(LockTable, UnlockTable, UnlockInChild);
}

} // namespace

// The fork handlers are registered once, before the first locking. The lock is not recursive: a
// thread that holds it must not call this again.
void LockTable()
{
    static pthread_once_t forkHandled = PTHREAD_ONCE_INIT;
    pthread_once(&forkHandled, HandleFork);
    pthread_mutex_lock(&tableLock);
}

void UnlockTable()
{
    pthread_mutex_unlock(&tableLock);
}

KernelObject &ObjectAt(int index)
{
    return objects[index];
}

// A slot is free when its kind is NoObject, which is zero, so the static table starts out empty.
// The indexes and descriptors are set to -1 after the clearing because 0 is a valid value for
// them.
int NewObject(ObjectKind kind)
{
    for (int i = 0; i < MaxObjects; ++i) {
        if (objects[i].kind != NoObject)
            continue;
        KernelObject &object = objects[i];
        memset(&object, 0, sizeof object);
        object.kind = kind;
        object.handleOpen = true;
        object.references = 1;
        object.descriptor = -1;
        object.folder = -1;
        object.fileIndex = -1;
        return i;
    }
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return -1;
}

// Slot 3 gives 0x1000 + 12 = 0x100C; IndexOf reverses this.
HANDLE HandleOf(int index)
{
    return (HANDLE)(FirstHandle + 4 * (uintptr_t)index);
}

int IndexOf(HANDLE handle, ObjectKind kind)
{
    uintptr_t value = (uintptr_t)handle;
    if (value >= FirstHandle && (value - FirstHandle) % 4 == 0 &&
        (value - FirstHandle) / 4 < (uintptr_t)MaxObjects) {
        int index = (int)((value - FirstHandle) / 4);
        if (objects[index].kind == kind && objects[index].handleOpen)
            return index;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
}

int FileIndexWith(HANDLE handle, DWORD access)
{
    int index = IndexOf(handle, FileObject);
    // Every right asked for must have been granted, not just one of them.
    if (index >= 0 && (objects[index].access & access) != access) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    return index;
}

int HoldFileFor(HANDLE handle, DWORD access)
{
    TableGuard guard;
    int index = FileIndexWith(handle, access);
    if (index < 0)
        return -1;
    // The extra reference keeps the descriptor open and the slot taken if another thread closes
    // the handle during the transfer.
    ++objects[index].references;
    return index;
}

void LetFileGo(int index)
{
    TableGuard guard;
    Release(index);
}

struct timespec DeadlineAfter(clockid_t clock, DWORD milliseconds)
{
    struct timespec deadline;
    clock_gettime(clock, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    // At 0.7 s past a second, 1500 ms adds 1 s and 500 million ns; the 1200 million carry one
    // second and leave 200 million. Both parts are below a second, so one carry is enough.
    deadline.tv_nsec += (long)(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

// The wait gives up the table's lock and holds it again on return. It can wake without cause, so
// callers must check their object again. The condition has default attributes, so a deadline must
// be on CLOCK_REALTIME.
bool WaitForSignal(const struct timespec *deadline)
{
    if (deadline == NULL)
        return pthread_cond_wait(&signalled, &tableLock) == 0;
    return pthread_cond_timedwait(&signalled, &tableLock, deadline) == 0;
}

void Signal()
{
    pthread_cond_broadcast(&signalled);
}

void Release(int index)
{
    KernelObject &object = objects[index];
    if (--object.references > 0)
        return;
    // Comes before the closes, while the file's descriptor and folder are still open.
    NameKeptFileAtClose(object);
    if (object.descriptor >= 0)
        close(object.descriptor);
    if (object.folder >= 0)
        close(object.folder);
    // Only a mapping's fileIndex is a counted reference; a mutex handle uses the field for
    // something else. It is read before the slot is freed.
    int fileIndex = object.kind == MappingObject ? object.fileIndex : -1;
    object.kind = NoObject;
    if (fileIndex >= 0)
        Release(fileIndex);
}

bool FileHasMapping(dev_t device, ino_t inode)
{
    for (int i = 0; i < MaxObjects; ++i) {
        const KernelObject &object = objects[i];
        if (object.kind == MappingObject && object.device == device &&
            object.inode == inode)
            return true;
    }
    return false;
}

bool TransferAllowed(LPCVOID buffer, DWORD count, LPDWORD done,
                     LPOVERLAPPED overlapped)
{
    // Cleared before the checks, so a refused call also reports zero bytes. A NULL buffer passes
    // when the count is zero.
    if (done != NULL)
        *done = 0;
    if (overlapped != NULL || (buffer == NULL && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// SIGXFSZ ends the process by default; once ignored, the call that passes the limit fails with
// EFBIG instead. The setting holds for the whole process.
void IgnoreFileSizeSignal()
{
    static bool ignored = false;
    if (ignored)
        return;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, NULL);
    ignored = true;
}

} // namespace kernel32

using namespace kernel32;

extern "C" DWORD WINAPI GetLastError(void)
{
    return lastError;
}

extern "C" void WINAPI SetLastError(DWORD code)
{
    lastError = code;
}

// Search handles are closed with FindClose only, as on Windows.
extern "C" BOOL WINAPI CloseHandle(HANDLE object)
{
    TableGuard guard;
    int mutex = IndexOf(object, MutexObject);
    if (mutex >= 0) {
        ObjectAt(mutex).handleOpen = false;
        CloseMutexHandle(mutex);
        return TRUE;
    }
    int index = IndexOf(object, FileObject);
    if (index < 0)
        index = IndexOf(object, MappingObject);
    if (index < 0)
        index = IndexOf(object, ThreadObject);
    if (index < 0)
        index = IndexOf(object, EventObject);
    if (index < 0)
        return FALSE;
    // The handle stops working here even if a mapping or a read under way still holds the object.
    ObjectAt(index).handleOpen = false;
    Release(index);
    return TRUE;
}
