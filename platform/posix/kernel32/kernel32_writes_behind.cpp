#include "kernel32_writes_behind.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <liburing.h>

namespace kernel32 {

namespace {

// SlabCount slabs of SlabBytes: the process holds only a few MiB of writes
// behind however long the file, and the kernel has enough in flight to
// keep its copy running while the program fills the next slab. Measured
// (make bench): 1 MiB beats 256 KiB, 512 KiB, 2 MiB and 4 MiB, and 16 of
// them beat 8.
const size_t SlabBytes = 1u << 20;
const int SlabCount = 16;

enum SlabState { SlabFree, SlabFilling, SlabInFlight };

struct Slab {
    SlabState state;
    FileBehind *file;
    unsigned long long offset;
    size_t length;
    size_t capacity; // up to the next multiple of SlabBytes in the file
    size_t done;     // written so far: a write may be short
    BYTE *bytes;
};

Slab slabs[SlabCount];
struct io_uring ring;
enum RingState { RingNotTried, RingReady, RingRefused } ringState =
    RingNotTried;
int filesWritingBehind = 0;

bool MakeRing()
{
    const char *plain = getenv("KESTRINE_PLAIN_WRITES");
    if (plain != NULL && *plain != '\0' && strcmp(plain, "0") != 0)
        return false;
    static BYTE *memory = NULL;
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
    if (io_uring_queue_init(SlabCount, &ring, 0) != 0)
        return false;
    // The writes of one file take its inode lock in turn: more than one
    // kernel worker would only spin on it (a third of the time, measured).
    unsigned workers[2] = {1, 1};
    io_uring_register_iowq_max_workers(&ring, workers);
    return true;
}

void FreeSlab(Slab &slab)
{
    slab.state = SlabFree;
    slab.file = NULL;
}

// Hands the rest of the slab to the kernel. A file that already failed
// has nothing more worth writing.
void Submit(Slab &slab)
{
    FileBehind &file = *slab.file;
    if (file.error != 0) {
        FreeSlab(slab);
        return;
    }
    // There are as many entries as slabs, so one is always free.
    struct io_uring_sqe *entry = io_uring_get_sqe(&ring);
    io_uring_prep_write(entry, file.descriptor, slab.bytes + slab.done,
                        (unsigned)(slab.length - slab.done),
                        slab.offset + slab.done);
    io_uring_sqe_set_data(entry, &slab);
    // Straight to the kernel's worker: a buffered write would only be
    // tried here first and handed on.
    io_uring_sqe_set_flags(entry, IOSQE_ASYNC);
    slab.state = SlabInFlight;
    ++file.inFlight;
    int submitted;
    do
        submitted = io_uring_submit(&ring);
    while (submitted == -EINTR);
    if (submitted < 0) {
        // The kernel took nothing: the slab is written here and now.
        --file.inFlight;
        while (slab.done < slab.length) {
            ssize_t count = pwrite(file.descriptor, slab.bytes + slab.done,
                                   slab.length - slab.done,
                                   (off_t)(slab.offset + slab.done));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                file.error = count < 0 ? errno : ENOSPC;
                break;
            }
            slab.done += (size_t)count;
        }
        FreeSlab(slab);
    }
}

void QueueFilling(FileBehind &file)
{
    if (file.filling < 0)
        return;
    Slab &slab = slabs[file.filling];
    file.filling = -1;
    if (slab.length == 0)
        FreeSlab(slab);
    else
        Submit(slab);
}

// One write the kernel ended: a short one goes on from where it stopped.
void Complete(struct io_uring_cqe *completion)
{
    Slab &slab = *(Slab *)io_uring_cqe_get_data(completion);
    int result = completion->res;
    io_uring_cqe_seen(&ring, completion);
    FileBehind &file = *slab.file;
    --file.inFlight;
    if (result == -EINTR || result == -EAGAIN) {
        Submit(slab);
        return;
    }
    if (result <= 0) {
        if (file.error == 0)
            file.error = result < 0 ? -result : ENOSPC;
        FreeSlab(slab);
        return;
    }
    slab.done += (size_t)result;
    if (slab.done < slab.length)
        Submit(slab);
    else
        FreeSlab(slab);
}

void WaitForOne()
{
    struct io_uring_cqe *completion = NULL;
    int waited;
    do
        waited = io_uring_wait_cqe(&ring, &completion);
    while (waited == -EINTR);
    if (waited == 0)
        Complete(completion);
}

bool AnyInFlight()
{
    for (int i = 0; i < SlabCount; ++i)
        if (slabs[i].state == SlabInFlight)
            return true;
    return false;
}

// The file's slab being filled, or a free one for it; when every slab is
// being filled, for as many other files, one of those goes out early.
Slab &SlabFor(FileBehind &file)
{
    if (file.filling >= 0)
        return slabs[file.filling];
    for (;;) {
        for (int i = 0; i < SlabCount; ++i) {
            Slab &slab = slabs[i];
            if (slab.state != SlabFree)
                continue;
            slab.state = SlabFilling;
            slab.file = &file;
            slab.offset = file.position;
            slab.length = 0;
            // Every write but the first starts on a multiple of SlabBytes
            // in the file, a whole number of the cache's pages.
            slab.capacity =
                SlabBytes - (size_t)(file.position % SlabBytes);
            slab.done = 0;
            file.filling = i;
            return slab;
        }
        if (!AnyInFlight())
            QueueFilling(*slabs[0].file);
        else
            WaitForOne();
    }
}

} // namespace

bool CanWriteBehind()
{
    if (ringState == RingNotTried)
        ringState = MakeRing() ? RingReady : RingRefused;
    return ringState == RingReady;
}

void BeginWritingBehind(FileBehind &file, int descriptor,
                        unsigned long long position)
{
    file.active = true;
    file.descriptor = descriptor;
    file.position = position;
    file.filling = -1;
    file.inFlight = 0;
    file.error = 0;
    ++filesWritingBehind;
}

void WriteBehind(FileBehind &file, const BYTE *bytes, size_t length)
{
    while (length > 0) {
        Slab &slab = SlabFor(file);
        size_t room = slab.capacity - slab.length;
        size_t piece = length < room ? length : room;
        memcpy(slab.bytes + slab.length, bytes, piece);
        slab.length += piece;
        bytes += piece;
        length -= piece;
        file.position += piece;
        if (slab.length == slab.capacity)
            QueueFilling(file);
    }
}

void CollectWritesBehind()
{
    if (ringState != RingReady)
        return;
    struct io_uring_cqe *completion = NULL;
    while (io_uring_peek_cqe(&ring, &completion) == 0)
        Complete(completion);
}

int EndWritingBehind(FileBehind &file)
{
    if (!file.active)
        return 0;
    QueueFilling(file);
    while (file.inFlight > 0)
        WaitForOne();
    file.active = false;
    --filesWritingBehind;
    return file.error;
}

int FilesWritingBehind()
{
    return filesWritingBehind;
}

void LeaveParentsRing()
{
    if (ringState == RingReady)
        io_uring_queue_exit(&ring);
    ringState = RingNotTried;
}

} // namespace kernel32
