// Waiting for the program's own threads while the windows stay alive: the
// wait looks at the queue between short waits for the objects, and looking
// at it is when a display draws what is pending and takes a person's input
// (user32_long_work.cpp).
#include <time.h>

#include "win32_posix.h"

namespace {

// Short enough that a person sees no lag in a repaint or a key.
const DWORD QueueLookMs = 10;

unsigned long long MonotonicMs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (unsigned long long)now.tv_sec * 1000 +
           (unsigned long long)now.tv_nsec / 1000000;
}

} // namespace

// Any message wakes the wait: the stand-in has only the one queue.
extern "C" DWORD WINAPI MsgWaitForMultipleObjects(DWORD count,
                                                  const HANDLE *objects,
                                                  BOOL waitAll,
                                                  DWORD milliseconds,
                                                  DWORD wakeMask)
{
    (void)wakeMask;
    const unsigned long long start = MonotonicMs();
    for (;;) {
        if (PeekMessageA(NULL, NULL, 0, 0, PM_NOREMOVE))
            return WAIT_OBJECT_0 + count;
        unsigned long long waited = MonotonicMs() - start;
        if (milliseconds != INFINITE && waited >= milliseconds)
            return WAIT_TIMEOUT;
        DWORD slice = QueueLookMs;
        if (milliseconds != INFINITE && milliseconds - waited < slice)
            slice = (DWORD)(milliseconds - waited);
        DWORD woken = WaitForMultipleObjects(count, objects, waitAll, slice);
        if (woken != WAIT_TIMEOUT)
            return woken;
    }
}
