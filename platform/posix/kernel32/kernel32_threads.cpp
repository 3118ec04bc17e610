// Threads and events: what the program's workers run on and signal with.
// A thread's entry keeps one reference to its object while it runs, so
// that a handle closed early leaves the object alive until the thread ends
// and says so. Every state change happens under the table's lock, which
// the waits sleep on.
#include <errno.h>
#include <pthread.h>
#include <time.h>

#include "kernel32_handles.h"

using namespace kernel32;

namespace {

struct ThreadStart {
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
    int index;
};

// One start record for each table slot: a slot holds one thread at a time.
ThreadStart starts[MaxObjects];

void *RunThread(void *argument)
{
    ThreadStart start = *(ThreadStart *)argument;
    start.routine(start.parameter);
    LockTable();
    ObjectAt(start.index).signalled = true;
    Signal();
    Release(start.index);
    UnlockTable();
    return NULL;
}

// The index of a thread's or an event's open handle, or -1.
int WaitableIndex(HANDLE object)
{
    int index = IndexOf(object, ThreadObject);
    return index >= 0 ? index : IndexOf(object, EventObject);
}

// Under the lock: the first of the objects that is signalled, taking an
// auto-reset event's signal; count when none is, or -1 for a bad handle.
int FirstSignalled(DWORD count, const HANDLE *objects)
{
    for (DWORD i = 0; i < count; ++i) {
        int index = WaitableIndex(objects[i]);
        if (index < 0)
            return -1;
        KernelObject &object = ObjectAt(index);
        if (!object.signalled)
            continue;
        if (object.kind == EventObject && !object.manualReset)
            object.signalled = false;
        return (int)i;
    }
    return (int)count;
}

} // namespace

extern "C" HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security,
                                      SIZE_T stackBytes,
                                      LPTHREAD_START_ROUTINE start,
                                      LPVOID parameter, DWORD flags,
                                      LPDWORD threadId)
{
    (void)security;
    (void)stackBytes;
    if (start == NULL || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    TableGuard guard;
    int index = NewObject(ThreadObject);
    if (index < 0)
        return NULL;
    starts[index] = ThreadStart{start, parameter, index};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int failed = pthread_create(&thread, &attributes, RunThread, &starts[index]);
    pthread_attr_destroy(&attributes);
    if (failed != 0) {
        Release(index);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    ObjectAt(index).references = 2; // the handle and the running thread
    if (threadId != NULL)
        *threadId = (DWORD)(index + 1);
    return HandleOf(index);
}

extern "C" HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES security,
                                      BOOL manualReset, BOOL initialState,
                                      LPCSTR name)
{
    (void)security;
    if (name != NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    TableGuard guard;
    int index = NewObject(EventObject);
    if (index < 0)
        return NULL;
    ObjectAt(index).manualReset = manualReset != FALSE;
    ObjectAt(index).signalled = initialState != FALSE;
    return HandleOf(index);
}

extern "C" BOOL WINAPI SetEvent(HANDLE event)
{
    TableGuard guard;
    int index = IndexOf(event, EventObject);
    if (index < 0)
        return FALSE;
    ObjectAt(index).signalled = true;
    Signal();
    return TRUE;
}

extern "C" BOOL WINAPI ResetEvent(HANDLE event)
{
    TableGuard guard;
    int index = IndexOf(event, EventObject);
    if (index < 0)
        return FALSE;
    ObjectAt(index).signalled = false;
    return TRUE;
}

extern "C" DWORD WINAPI WaitForMultipleObjects(DWORD count,
                                               const HANDLE *objects,
                                               BOOL waitAll,
                                               DWORD milliseconds)
{
    if (count == 0 || objects == NULL || waitAll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // On the clock the table's condition waits on.
    struct timespec deadline = DeadlineAfter(CLOCK_REALTIME, milliseconds);
    TableGuard guard;
    for (;;) {
        int first = FirstSignalled(count, objects);
        if (first < 0)
            return WAIT_FAILED;
        if (first < (int)count)
            return WAIT_OBJECT_0 + (DWORD)first;
        if (milliseconds == 0)
            return WAIT_TIMEOUT;
        if (WaitForSignal(milliseconds == INFINITE ? NULL : &deadline))
            continue;
        first = FirstSignalled(count, objects);
        if (first < 0)
            return WAIT_FAILED;
        return first < (int)count ? WAIT_OBJECT_0 + (DWORD)first : WAIT_TIMEOUT;
    }
}

// Mutexes wait in kernel32_mutex.cpp, on their own lock.
extern "C" DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    bool waitable;
    {
        TableGuard guard;
        waitable = WaitableIndex(object) >= 0;
    }
    if (waitable)
        return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
    return WaitForMutexHandle(object, milliseconds);
}
