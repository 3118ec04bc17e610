// File mappings and their views.
//
// Windows never lets a mapped file be cut short, so a view there cannot fail
// under the program. On Linux another process may truncate a mapped input,
// or the disk under a mapped output may fail, and touching the lost pages
// raises SIGBUS. The bus error handler below turns that into what the
// program can deal with: the rest of the view reads as zeros, writes to it
// go nowhere, and UnmapViewOfFile reports the view as damaged.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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
    DWORD needed = protect == PAGE_READWRITE ? GENERIC_READ | GENERIC_WRITE
                                             : GENERIC_READ;
    int fileIndex = FileIndexWith(file, needed);
    if (fileIndex < 0)
        return NULL;
    const KernelObject &source = ObjectAt(fileIndex);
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

    ViewRecord &view = views[slot];
    view.length.store(RoundUpToPage(length), std::memory_order_relaxed);
    view.protection.store(protection, std::memory_order_relaxed);
    view.damaged.store(false, std::memory_order_relaxed);
    view.mappingIndex = index;
    view.start.store((uintptr_t)address, std::memory_order_release);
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

// The program asks for the allocation granularity to place its views.
extern "C" void WINAPI GetSystemInfo(LPSYSTEM_INFO info)
{
    memset(info, 0, sizeof *info);
    info->dwPageSize = (DWORD)PageSize();
    info->dwAllocationGranularity = (DWORD)ViewAlignment;
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = processors > 0 ? (DWORD)processors : 1;
}
