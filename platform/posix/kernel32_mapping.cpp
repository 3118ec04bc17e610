// File mappings and their views.
//
// Windows never lets a mapped file be cut short, so a view there cannot fail
// under the program. On Linux another process may truncate a mapped input,
// or the disk under a mapped output may fail, and touching the lost pages
// raises SIGBUS. The bus error handler below turns that into what the
// program can deal with: the rest of the view reads as zeros, writes to it
// go nowhere, and UnmapViewOfFile reports the view as damaged.
//
// A large view is populated a little ahead of the program by helper threads
// (see "Populating large views" below).
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "kernel32_handles.h"

using namespace kernel32;

namespace {

// Windows places views on 64 KiB boundaries of the file.
const unsigned long long ViewAlignment = 64 * 1024;

// Read by the bus error handler, so no locks: a slot is in use while start
// is non-zero, and start is set last and cleared first.
struct ViewRecord {
    std::atomic<uintptr_t> start;
    std::atomic<size_t> length; // whole pages
    std::atomic<int> protection;
    std::atomic<bool> damaged;
    int mappingIndex; // only under the table lock
};

static_assert(std::atomic<uintptr_t>::is_always_lock_free &&
                  std::atomic<size_t>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the bus error handler needs lock-free view records");

const int MaxViews = 64;
ViewRecord views[MaxViews];
size_t pageSize = 4096;

size_t PageSize()
{
    static size_t size = 0;
    if (size == 0)
        size = (size_t)sysconf(_SC_PAGESIZE);
    return size;
}

void RestoreDefaultAndRaise()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, NULL);
    // Still blocked while the handler runs: it ends the process as soon as
    // the handler returns, and a fault that happens again does the same.
    raise(SIGBUS);
}

void OnBusError(int, siginfo_t *info, void *)
{
    int savedErrno = errno;
    // si_addr means something only for faults the kernel raised.
    if (info->si_code > 0) {
        uintptr_t address = (uintptr_t)info->si_addr;
        for (int i = 0; i < MaxViews; ++i) {
            ViewRecord &view = views[i];
            uintptr_t start = view.start.load(std::memory_order_acquire);
            if (start == 0)
                continue;
            size_t length = view.length.load(std::memory_order_relaxed);
            if (address < start || address - start >= length)
                continue;
            uintptr_t page = address & ~(uintptr_t)(pageSize - 1);
            void *zeros = mmap((void *)page, start + length - page,
                               view.protection.load(std::memory_order_relaxed),
                               MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (zeros == MAP_FAILED)
                break;
            view.damaged.store(true, std::memory_order_release);
            errno = savedErrno;
            return;
        }
    }
    RestoreDefaultAndRaise();
    errno = savedErrno;
}

void InstallBusErrorHandler()
{
    static bool installed = false;
    if (installed)
        return;
    pageSize = PageSize();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, NULL);
    installed = true;
}

int FreeViewSlot()
{
    for (int i = 0; i < MaxViews; ++i)
        if (views[i].start.load(std::memory_order_relaxed) == 0)
            return i;
    return -1;
}

int ViewSlotAt(LPCVOID address)
{
    for (int i = 0; i < MaxViews; ++i)
        if (views[i].start.load(std::memory_order_relaxed) ==
            (uintptr_t)address)
            return i;
    return -1;
}

// The view holding [address, address + size), or -1.
int ViewSlotHolding(uintptr_t address, size_t size)
{
    for (int i = 0; i < MaxViews; ++i) {
        uintptr_t start = views[i].start.load(std::memory_order_relaxed);
        size_t length = views[i].length.load(std::memory_order_relaxed);
        if (start != 0 && address >= start && address - start <= length &&
            size <= length - (address - start))
            return i;
    }
    return -1;
}

size_t RoundUpToPage(size_t bytes)
{
    size_t page = PageSize();
    return (bytes + page - 1) / page * page;
}

// Whether mmap could place that many bytes at all, asked before the file is
// grown for them.
bool AddressSpaceHolds(unsigned long long size)
{
    if (size > (unsigned long long)PTRDIFF_MAX - PageSize())
        return false;
    void *probe = mmap(NULL, (size_t)size, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    munmap(probe, (size_t)size);
    return true;
}

// --- Populating large views -------------------------------------------------
//
// Every page of a new output is zeroed by the system before the program may
// write it, which costs about as much again as the program's own writing. For
// a large view, helper threads populate the pages ahead of the point the
// program last handed back with VirtualUnlock, so that this work runs on other
// processors while the program transforms. They never run more than
// PopulateAheadBytes past that point, so that the process still holds only a
// few slices of the view at a time.

// Smaller views are faulted in quickly enough by the program itself.
const size_t PopulatedViewBytes = 16u << 20;
const size_t PopulateAheadBytes = 32u << 20;
// One huge page, the unit the large views are advised to use.
const size_t PopulateChunkBytes = 2u << 20;
// Zeroing a page costs about as much as the transform writing it, so a
// writable view needs two helpers to keep ahead; mapping pages that are
// already in the cache is quick, and one helper does for a read-only view.
const int WritableViewHelpers = 2;
const int ReadOnlyViewHelpers = 1;

struct ViewPopulation {
    int helperCount; // only under the table lock
    pthread_t helpers[WritableViewHelpers];
    uintptr_t start;
    size_t length; // whole pages
    int advice;    // MADV_POPULATE_READ or MADV_POPULATE_WRITE
    const std::atomic<bool> *damaged;
    std::atomic<size_t> handedBack; // offset the program has handed back to
    std::atomic<size_t> nextChunk;  // offset of the next chunk to take
    bool stopping;                  // only under populationLock
};

ViewPopulation populations[MaxViews];
pthread_mutex_t populationLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t populationMoved = PTHREAD_COND_INITIALIZER;

size_t PageDown(size_t offset)
{
    return offset / PageSize() * PageSize();
}

// Waits until the chunk at offset is within reach of the program; false once
// the view is going away.
bool WaitUntilWithinReach(ViewPopulation &population, size_t offset)
{
    pthread_mutex_lock(&populationLock);
    while (!population.stopping &&
           offset >= population.handedBack.load() + PopulateAheadBytes)
        pthread_cond_wait(&populationMoved, &populationLock);
    bool going = !population.stopping;
    pthread_mutex_unlock(&populationLock);
    return going;
}

void *PopulateAhead(void *argument)
{
    ViewPopulation &population = *(ViewPopulation *)argument;
    for (;;) {
        size_t chunk = population.nextChunk.fetch_add(PopulateChunkBytes);
        if (chunk >= population.length ||
            !WaitUntilWithinReach(population, chunk) ||
            population.damaged->load(std::memory_order_acquire))
            break;
        // A helper that fell behind skips what the program has done itself.
        size_t from = std::max(chunk, PageDown(population.handedBack.load()));
        size_t to = std::min(chunk + PopulateChunkBytes, population.length);
        if (from >= to)
            continue;
        // Fails past the end of a file cut short, and on kernels without
        // populating: the program then faults the pages in itself.
        if (madvise((void *)(population.start + from), to - from,
                    population.advice) != 0)
            break;
        // Pages the program handed back while they were being populated
        // would otherwise stay in the process until the view is unmapped.
        // The program hands back its point before it drops its own pages,
        // so whichever of the two comes last drops them.
        size_t passed = std::min(PageDown(population.handedBack.load()), to);
        if (passed > from)
            madvise((void *)(population.start + from), passed - from,
                    MADV_DONTNEED);
    }
    return NULL;
}

// Under the table lock, once the view's record is filled in.
void StartPopulating(int slot, uintptr_t start, size_t length, bool writes)
{
    ViewPopulation &population = populations[slot];
    population.helperCount = 0;
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    if (length < PopulatedViewBytes || processors < 2)
        return;
    int wanted = writes ? WritableViewHelpers : ReadOnlyViewHelpers;
    if (wanted > processors - 1)
        wanted = (int)processors - 1;
    population.start = start;
    population.length = length;
    population.advice = writes ? MADV_POPULATE_WRITE : MADV_POPULATE_READ;
    population.damaged = &views[slot].damaged;
    population.handedBack.store(0);
    population.nextChunk.store(0);
    population.stopping = false;

    // Signals are for the program's own thread.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    int started = 0;
    for (int i = 0; i < wanted; ++i)
        if (pthread_create(&population.helpers[started], NULL, PopulateAhead,
                           &population) == 0)
            ++started;
    pthread_sigmask(SIG_SETMASK, &previous, NULL);
    population.helperCount = started;
}

// Under the table lock: the program is done with the view up to offset.
void HandBack(int slot, size_t offset)
{
    ViewPopulation &population = populations[slot];
    if (population.helperCount == 0 || offset <= population.handedBack.load())
        return;
    pthread_mutex_lock(&populationLock);
    population.handedBack.store(offset);
    pthread_cond_broadcast(&populationMoved);
    pthread_mutex_unlock(&populationLock);
}

// Under the table lock, before the view is unmapped.
void StopPopulating(int slot)
{
    ViewPopulation &population = populations[slot];
    if (population.helperCount == 0)
        return;
    pthread_mutex_lock(&populationLock);
    population.stopping = true;
    pthread_cond_broadcast(&populationMoved);
    pthread_mutex_unlock(&populationLock);
    for (int i = 0; i < population.helperCount; ++i)
        pthread_join(population.helpers[i], NULL);
    population.helperCount = 0;
}

// Gives the file its new length with real blocks, so that writing through
// the view can never meet a full disk. Puts the old length back on failure.
DWORD GrowFile(int descriptor, off_t oldLength, off_t newLength)
{
    // Some file systems take every free block before they give up on a
    // request that cannot fit: refuse those up front.
    struct statvfs disk;
    if (fstatvfs(descriptor, &disk) == 0 && disk.f_frsize > 0) {
        unsigned long long freeBlocks =
            geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
        unsigned long long wanted = (unsigned long long)(newLength - oldLength);
        if (wanted / disk.f_frsize > freeBlocks)
            return ERROR_DISK_FULL;
    }
    IgnoreFileSizeSignal();
    int error;
    do
        error = posix_fallocate(descriptor, oldLength, newLength - oldLength);
    while (error == EINTR);
    if (error == 0)
        return ERROR_SUCCESS;
    if (ftruncate(descriptor, oldLength) != 0) {
        // Nothing more can be done: the error below is what matters.
    }
    return ErrorFromErrno(error);
}

} // namespace

extern "C" HANDLE WINAPI CreateFileMappingA(HANDLE file,
                                            LPSECURITY_ATTRIBUTES security,
                                            DWORD protect, DWORD sizeHigh,
                                            DWORD sizeLow, LPCSTR name)
{
    (void)security;
    // Named and pagefile-backed mappings are not needed by the program.
    if (name != NULL ||
        (protect != PAGE_READONLY && protect != PAGE_READWRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    TableGuard guard;
    int fileIndex = IndexOf(file, FileObject);
    if (fileIndex < 0)
        return NULL;
    const KernelObject &source = ObjectAt(fileIndex);
    DWORD needed = protect == PAGE_READWRITE ? GENERIC_READ | GENERIC_WRITE
                                             : GENERIC_READ;
    if ((source.access & needed) != needed) {
        SetLastError(ERROR_ACCESS_DENIED);
        return NULL;
    }
    struct stat info;
    if (fstat(source.descriptor, &info) != 0) {
        SetLastErrorFromErrno(errno);
        return NULL;
    }
    unsigned long long fileLength = (unsigned long long)info.st_size;
    unsigned long long size = ((unsigned long long)sizeHigh << 32) | sizeLow;
    if (size == 0)
        size = fileLength;
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return NULL;
    }
    // Only a mapping that may write can grow its file.
    if ((size > fileLength && protect == PAGE_READONLY) ||
        size > (unsigned long long)INT64_MAX || !AddressSpaceHolds(size)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }

    int index = NewObject(MappingObject);
    if (index < 0)
        return NULL;
    int descriptor = fcntl(source.descriptor, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
        SetLastErrorFromErrno(errno);
        Release(index);
        return NULL;
    }
    if (size > fileLength) {
        DWORD error = GrowFile(descriptor, (off_t)fileLength, (off_t)size);
        if (error != ERROR_SUCCESS) {
            close(descriptor);
            Release(index);
            SetLastError(error);
            return NULL;
        }
    }

    KernelObject &mapping = ObjectAt(index);
    mapping.descriptor = descriptor;
    mapping.device = info.st_dev;
    mapping.inode = info.st_ino;
    mapping.fileIndex = fileIndex;
    mapping.protect = protect;
    mapping.size = size;
    // The file's open, with its access and share mode, lasts as long as the
    // mapping does.
    ObjectAt(fileIndex).references++;
    SetLastError(ERROR_SUCCESS);
    return HandleOf(index);
}

extern "C" LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD access,
                                       DWORD offsetHigh, DWORD offsetLow,
                                       SIZE_T bytes)
{
    TableGuard guard;
    int index = IndexOf(mapping, MappingObject);
    if (index < 0)
        return NULL;
    const KernelObject &object = ObjectAt(index);
    bool writes = (access & FILE_MAP_WRITE) != 0;
    if (!(access & (FILE_MAP_READ | FILE_MAP_WRITE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (writes && object.protect != PAGE_READWRITE) {
        SetLastError(ERROR_ACCESS_DENIED);
        return NULL;
    }
    unsigned long long offset =
        ((unsigned long long)offsetHigh << 32) | offsetLow;
    if (offset % ViewAlignment != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return NULL;
    }
    if (offset >= object.size || bytes > object.size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return NULL;
    }
    size_t length = bytes != 0 ? bytes : (size_t)(object.size - offset);
    int slot = FreeViewSlot();
    if (slot < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }

    InstallBusErrorHandler();
    int protection = writes ? PROT_READ | PROT_WRITE : PROT_READ;
    void *address = mmap(NULL, length, protection, MAP_SHARED,
                         object.descriptor, (off_t)offset);
    if (address == MAP_FAILED) {
        SetLastErrorFromErrno(errno);
        return NULL;
    }
    madvise(address, length, MADV_SEQUENTIAL);
    // Huge pages: fewer faults and page table entries, and the file's cache
    // filled in 2 MiB pages even though the helpers below fault it in out of
    // order, which would otherwise lead the readahead to small pages.
    if (length >= PopulatedViewBytes)
        madvise(address, length, MADV_HUGEPAGE);

    ViewRecord &view = views[slot];
    view.length.store(RoundUpToPage(length), std::memory_order_relaxed);
    view.protection.store(protection, std::memory_order_relaxed);
    view.damaged.store(false, std::memory_order_relaxed);
    view.mappingIndex = index;
    view.start.store((uintptr_t)address, std::memory_order_release);
    StartPopulating(slot, (uintptr_t)address, RoundUpToPage(length), writes);
    ObjectAt(index).references++;
    SetLastError(ERROR_SUCCESS);
    return address;
}

extern "C" BOOL WINAPI UnmapViewOfFile(LPCVOID address)
{
    TableGuard guard;
    int slot = address != NULL ? ViewSlotAt(address) : -1;
    if (slot < 0) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    StopPopulating(slot);
    ViewRecord &view = views[slot];
    size_t length = view.length.load(std::memory_order_relaxed);
    view.start.store(0, std::memory_order_release);
    munmap((void *)address, length);
    bool damaged = view.damaged.load(std::memory_order_acquire);
    Release(view.mappingIndex);
    if (damaged) {
        SetLastError(ERROR_FILE_INVALID);
        return FALSE;
    }
    return TRUE;
}

// On Windows, unlocking memory that was never locked trims it from the
// working set; the program does that with each slice it has finished. Here
// the whole pages of the slice are dropped from the process, which is safe
// for a shared file view only: the data stays in the page cache, and dirty
// pages are still written back. The helpers of a large view move on with it.
extern "C" BOOL WINAPI VirtualUnlock(LPVOID address, SIZE_T size)
{
    {
        TableGuard guard;
        uintptr_t from = (uintptr_t)address;
        int slot = ViewSlotHolding(from, size);
        if (slot >= 0) {
            uintptr_t start = views[slot].start.load(std::memory_order_relaxed);
            HandBack(slot, from + size - start);
            size_t page = PageSize();
            uintptr_t first = (from + page - 1) / page * page;
            uintptr_t last = (from + size) / page * page;
            if (last > first)
                madvise((void *)first, last - first, MADV_DONTNEED);
        }
    }
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
}
