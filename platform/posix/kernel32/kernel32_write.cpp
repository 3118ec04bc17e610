// Writing files. A large write in a row of writes is copied and handed to
// helper threads that write it behind the program at its own offset, so
// that the copy into the system's cache runs beside the program's own work
// instead of after it. To the program it looks as on Windows: every call
// that could see the file's bytes, length or position first waits for the
// writes behind (FinishAllWritesBehind), and a write that failed behind is
// reported by the next WriteFile, SetEndOfFile or CloseHandle on its handle,
// and by every one after it: it is never lost.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "kernel32_handles.h"

using namespace kernel32;

namespace {

// Smaller writes, as of a header or a conf file, go straight to the file
// unless writes are already behind it.
const DWORD WriteBehindFrom = 64 * 1024;
// Writes behind are gathered into slabs of this size, SlabCount of them in
// all, so that the process holds only a few MiB of them however long the
// file.
const size_t SlabBytes = 1u << 20;
const int SlabCount = 8;
const int HelperCount = 2;

enum SlabState { SlabFree, SlabFilling, SlabQueued, SlabWriting };

struct Slab {
    SlabState state;
    int fileIndex;
    int descriptor;
    unsigned long long offset;
    size_t length;
    BYTE *bytes;
};

// Everything below is under writeLock, but the bytes of a filling slab,
// which only the program's thread touches.
pthread_mutex_t writeLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t slabQueued = PTHREAD_COND_INITIALIZER;
pthread_cond_t slabDone = PTHREAD_COND_INITIALIZER;
Slab slabs[SlabCount];
int queue[SlabCount]; // slab numbers, oldest first
int queueStart = 0;
int queueLength = 0;
int slabsInFlight[MaxObjects]; // queued or being written, for each file
DWORD errorsBehind[MaxObjects];
bool helpersStarted = false;

// Under the table lock.
int filesWritingBehind = 0;

DWORD WriteAt(int descriptor, const BYTE *bytes, size_t length,
              unsigned long long offset)
{
    while (length > 0) {
        ssize_t count = pwrite(descriptor, bytes, length, (off_t)offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ErrorFromErrno(errno);
        if (count == 0)
            return ERROR_DISK_FULL;
        bytes += count;
        length -= (size_t)count;
        offset += (unsigned long long)count;
    }
    return ERROR_SUCCESS;
}

void *WriteBehind(void *)
{
    pthread_mutex_lock(&writeLock);
    for (;;) {
        while (queueLength == 0)
            pthread_cond_wait(&slabQueued, &writeLock);
        Slab &slab = slabs[queue[queueStart]];
        queueStart = (queueStart + 1) % SlabCount;
        --queueLength;
        slab.state = SlabWriting;
        // Once a write failed, the rest of the file is not worth writing.
        bool failedBefore = errorsBehind[slab.fileIndex] != ERROR_SUCCESS;
        pthread_mutex_unlock(&writeLock);

        DWORD error = failedBefore ? ERROR_SUCCESS
                                   : WriteAt(slab.descriptor, slab.bytes,
                                             slab.length, slab.offset);

        pthread_mutex_lock(&writeLock);
        if (error != ERROR_SUCCESS &&
            errorsBehind[slab.fileIndex] == ERROR_SUCCESS)
            errorsBehind[slab.fileIndex] = error;
        slab.state = SlabFree;
        --slabsInFlight[slab.fileIndex];
        pthread_cond_broadcast(&slabDone);
    }
    return NULL;
}

// A child of fork has none of the helpers: they are waited for to be idle
// before it, so that nothing is half written, and started again in the
// child when it writes behind itself.
void BeforeFork()
{
    pthread_mutex_lock(&writeLock);
    for (;;) {
        bool busy = false;
        for (int i = 0; i < SlabCount; ++i)
            busy = busy || slabs[i].state == SlabQueued ||
                   slabs[i].state == SlabWriting;
        if (!busy)
            break;
        pthread_cond_wait(&slabDone, &writeLock);
    }
}

void AfterForkInParent()
{
    pthread_mutex_unlock(&writeLock);
}

// The child's copies of the lock and the conditions still count the
// parent's helpers among their waiters, which would swallow wake-ups: they
// are made anew.
void AfterForkInChild()
{
    helpersStarted = false;
    pthread_mutex_t freshLock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t freshCondition = PTHREAD_COND_INITIALIZER;
    writeLock = freshLock;
    slabQueued = freshCondition;
    slabDone = freshCondition;
}

// Under writeLock. False when there is no memory or no thread for them:
// the writes are then made straight away.
bool StartHelpers()
{
    static BYTE *memory = NULL;
    static bool forkHandled = false;
    if (helpersStarted)
        return true;
    if (memory == NULL) {
        void *mapped = mmap(NULL, SlabBytes * SlabCount,
                            PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return false;
        memory = (BYTE *)mapped;
        for (int i = 0; i < SlabCount; ++i)
            slabs[i].bytes = memory + i * SlabBytes;
    }
    if (!forkHandled)
        forkHandled =
            pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) ==
            0;
    // Signals are for the program's own thread.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    int started = 0;
    for (int i = 0; i < HelperCount; ++i) {
        pthread_t helper;
        if (pthread_create(&helper, NULL, WriteBehind, NULL) == 0) {
            pthread_detach(helper);
            ++started;
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, NULL);
    helpersStarted = started > 0;
    return helpersStarted;
}

// Under writeLock.
int FillingSlabOf(int index)
{
    for (int i = 0; i < SlabCount; ++i)
        if (slabs[i].state == SlabFilling && slabs[i].fileIndex == index)
            return i;
    return -1;
}

// Under writeLock.
void QueueSlab(int number)
{
    Slab &slab = slabs[number];
    if (slab.length == 0) {
        slab.state = SlabFree;
        return;
    }
    slab.state = SlabQueued;
    ++slabsInFlight[slab.fileIndex];
    queue[(queueStart + queueLength) % SlabCount] = number;
    ++queueLength;
    pthread_cond_signal(&slabQueued);
}

// Under writeLock: an empty slab for the file's bytes from offset. When
// every slab is being filled, for as many other files, one of them goes out
// early.
int TakeSlab(int index, int descriptor, unsigned long long offset)
{
    for (;;) {
        bool inFlight = false;
        for (int i = 0; i < SlabCount; ++i)
            inFlight = inFlight || slabs[i].state == SlabQueued ||
                       slabs[i].state == SlabWriting;
        if (!inFlight && slabs[0].state == SlabFilling)
            QueueSlab(0);
        for (int i = 0; i < SlabCount; ++i) {
            Slab &slab = slabs[i];
            if (slab.state != SlabFree)
                continue;
            slab.state = SlabFilling;
            slab.fileIndex = index;
            slab.descriptor = descriptor;
            slab.offset = offset;
            slab.length = 0;
            return i;
        }
        pthread_cond_wait(&slabDone, &writeLock);
    }
}

// Copies the bytes into slabs, handing each full one to the helpers. The
// copying happens outside the lock, into a slab only this thread touches.
void HandBehind(int index, const KernelObject &file, const BYTE *bytes,
                size_t length)
{
    unsigned long long offset = file.writePosition;
    while (length > 0) {
        pthread_mutex_lock(&writeLock);
        int number = FillingSlabOf(index);
        if (number < 0)
            number = TakeSlab(index, file.descriptor, offset);
        pthread_mutex_unlock(&writeLock);

        Slab &slab = slabs[number];
        size_t room = SlabBytes - slab.length;
        size_t piece = length < room ? length : room;
        memcpy(slab.bytes + slab.length, bytes, piece);
        bytes += piece;
        length -= piece;
        offset += piece;

        pthread_mutex_lock(&writeLock);
        slab.length += piece;
        if (slab.length == SlabBytes)
            QueueSlab(number);
        pthread_mutex_unlock(&writeLock);
    }
}

// A write made at once, at the file pointer.
BOOL WriteNow(int descriptor, const BYTE *bytes, DWORD length, LPDWORD written)
{
    DWORD done = 0;
    while (done < length) {
        ssize_t count = ::write(descriptor, bytes + done, length - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            SetLastError(count < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
            if (written != NULL)
                *written = done;
            return FALSE;
        }
        done += (DWORD)count;
    }
    if (written != NULL)
        *written = done;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace

namespace kernel32 {

DWORD FinishWritesBehind(int index)
{
    KernelObject &file = ObjectAt(index);
    if (!file.writingBehind)
        return file.writeError;
    pthread_mutex_lock(&writeLock);
    int filling = FillingSlabOf(index);
    if (filling >= 0)
        QueueSlab(filling);
    while (slabsInFlight[index] > 0)
        pthread_cond_wait(&slabDone, &writeLock);
    DWORD error = errorsBehind[index];
    errorsBehind[index] = ERROR_SUCCESS;
    pthread_mutex_unlock(&writeLock);

    if (file.writeError == ERROR_SUCCESS)
        file.writeError = error;
    if (lseek(file.descriptor, (off_t)file.writePosition, SEEK_SET) < 0 &&
        file.writeError == ERROR_SUCCESS)
        file.writeError = ErrorFromErrno(errno);
    file.writingBehind = false;
    --filesWritingBehind;
    return file.writeError;
}

void FinishAllWritesBehind()
{
    for (int i = 0; filesWritingBehind > 0 && i < MaxObjects; ++i)
        if (ObjectAt(i).kind == FileObject && ObjectAt(i).writingBehind)
            FinishWritesBehind(i);
}

} // namespace kernel32

extern "C" BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite,
                                 LPDWORD written, LPOVERLAPPED overlapped)
{
    if (!TransferAllowed(buffer, toWrite, written, overlapped))
        return FALSE;
    TableGuard guard;
    int index = IndexOf(file, FileObject);
    if (index < 0)
        return FALSE;
    KernelObject &object = ObjectAt(index);
    if (!(object.access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    IgnoreFileSizeSignal();
    if (object.writingBehind) {
        pthread_mutex_lock(&writeLock);
        if (object.writeError == ERROR_SUCCESS)
            object.writeError = errorsBehind[index];
        errorsBehind[index] = ERROR_SUCCESS;
        pthread_mutex_unlock(&writeLock);
    }
    if (object.writeError != ERROR_SUCCESS) {
        SetLastError(object.writeError);
        return FALSE;
    }
    const BYTE *bytes = (const BYTE *)buffer;

    if (!object.writingBehind) {
        bool started = false;
        if (toWrite >= WriteBehindFrom) {
            pthread_mutex_lock(&writeLock);
            started = StartHelpers();
            pthread_mutex_unlock(&writeLock);
        }
        if (!started)
            return WriteNow(object.descriptor, bytes, toWrite, written);
        off_t here = lseek(object.descriptor, 0, SEEK_CUR);
        if (here < 0) {
            SetLastErrorFromErrno(errno);
            return FALSE;
        }
        object.writePosition = (unsigned long long)here;
        object.writingBehind = true;
        ++filesWritingBehind;
    }
    if (object.writePosition + toWrite > (unsigned long long)INT64_MAX) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    HandBehind(index, object, bytes, toWrite);
    object.writePosition += toWrite;
    if (written != NULL)
        *written = toWrite;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
