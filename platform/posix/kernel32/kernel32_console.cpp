// The console of the Linux stand-in: the standard handles are the
// process's descriptors 0 to 2, written straight through by WriteFile, a
// console is a terminal, and Ctrl-C is SIGINT.
#include "kernel32_console.h"
#include "kernel32_handles.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <unistd.h>

namespace {

// Values no other handle of the table takes (kernel32_handles.cpp starts
// far above them).
const uintptr_t FirstStandardHandle = 0x100;

PHANDLER_ROUTINE ctrlHandler;
// How many Ctrl-C the handler has seen, for a read of the terminal.
volatile sig_atomic_t interrupts;

void OnInterrupt(int)
{
    int saved = errno;
    interrupts = interrupts + 1;
    PHANDLER_ROUTINE handler = ctrlHandler;
    if (handler == nullptr || !handler(CTRL_C_EVENT)) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
    }
    errno = saved;
}

} // namespace

namespace kernel32 {

int StandardDescriptorOf(HANDLE handle)
{
    uintptr_t value = (uintptr_t)handle;
    if (value >= FirstStandardHandle && value < FirstStandardHandle + 3)
        return (int)(value - FirstStandardHandle);
    return -1;
}

BOOL WriteStandard(int descriptor, const void *bytes, DWORD length, LPDWORD written)
{
    DWORD done = 0;
    while (done < length) {
        ssize_t count = ::write(descriptor, (const char *)bytes + done, length - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            SetLastError(count < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
            if (written)
                *written = done;
            return FALSE;
        }
        done += (DWORD)count;
    }
    if (written)
        *written = done;
    return TRUE;
}

// Waits until the terminal has a line; false when Ctrl-C came first, as a
// read of the Windows console ends with it. The handler's flag restarts
// every read, but never a poll.
static bool TerminalReadable(int descriptor)
{
    sig_atomic_t seen = interrupts;
    struct pollfd ready = {descriptor, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0) {
        if (errno != EINTR || interrupts != seen) {
            SetLastError(errno != EINTR ? ErrorFromErrno(errno) : ERROR_OPERATION_ABORTED);
            return false;
        }
    }
    return true;
}

BOOL ReadStandard(int descriptor, void *bytes, DWORD length, LPDWORD read)
{
    if (read)
        *read = 0;
    if (isatty(descriptor) && !TerminalReadable(descriptor))
        return FALSE;
    ssize_t count;
    do
        count = ::read(descriptor, bytes, length);
    while (count < 0 && errno == EINTR);
    if (read)
        *read = count > 0 ? (DWORD)count : 0;
    if (count < 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

} // namespace kernel32

extern "C" HANDLE WINAPI GetStdHandle(DWORD which)
{
    if (which != STD_INPUT_HANDLE && which != STD_OUTPUT_HANDLE &&
        which != STD_ERROR_HANDLE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    return (HANDLE)(FirstStandardHandle + (STD_INPUT_HANDLE - which));
}

extern "C" BOOL WINAPI GetConsoleMode(HANDLE console, LPDWORD mode)
{
    int descriptor = kernel32::StandardDescriptorOf(console);
    if (descriptor < 0 || !isatty(descriptor)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (mode)
        *mode = 0;
    return TRUE;
}

// One handler, as the program needs; NULL with add restores the default.
extern "C" BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add)
{
    ctrlHandler = add ? handler : nullptr;
    struct sigaction action = {};
    action.sa_handler = ctrlHandler ? OnInterrupt : SIG_DFL;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0;
}
