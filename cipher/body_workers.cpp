#include "body_workers.h"

#include "app/app_state.h"
#include "app/long_work.h"
#include "window_transform.h"

// A shared counter as its last interlocked change left it.
static LONG SharedValue(volatile LONG *value)
{
    return InterlockedCompareExchange(value, 0, 0);
}

// Each worker takes the next window until none is left, one has failed or
// the user stopped the work; a window once taken is finished, so that its
// view is released and its writes are done before the worker ends.
static DWORD WINAPI RunWorker(LPVOID parameter)
{
    BodyWorker &worker = *(BodyWorker *)parameter;
    BodyWork &work = App.Body;
    for (;;) {
        // Held here while the question whether to stop is open.
        WaitForSingleObject(work.Going, INFINITE);
        if (SharedValue(&work.Failed) != 0 || SharedValue(&work.Stopping) != 0)
            break;
        LONG index = InterlockedIncrement(&work.NextWindow) - 1;
        if (index >= work.WindowCount)
            break;
        if (!TransformWindow(worker, (unsigned long long)index)) {
            InterlockedExchange(&work.Failed, 1);
            break;
        }
        InterlockedIncrement(&work.WindowsDone);
        SetEvent(work.WindowDone);
    }
    InterlockedIncrement(&work.WorkersEnded);
    SetEvent(work.WindowDone);
    return 0;
}

static DWORD StartWorkers(DWORD workers)
{
    BodyWork &work = App.Body;
    DWORD started = 0;
    while (started < workers) {
        BodyWorker &worker = work.Workers[started];
        worker.Thread = CreateThread(NULL, 0, RunWorker, &worker, 0, NULL);
        if (worker.Thread == NULL)
            break;
        ++started;
    }
    return started;
}

static unsigned long long BytesDone()
{
    const BodyWork &work = App.Body;
    unsigned long long done =
        (unsigned long long)SharedValue(&App.Body.WindowsDone) * work.Window;
    return done < work.OutputLength ? done : work.OutputLength;
}

// The progress is told once more after the last worker has ended, as after
// the last window on one thread, so that a stop asked for at the very end
// still stops the work. Once stopped, the windows go on repainting until
// the last worker has finished its window.
static bool WaitForWorkers(DWORD started)
{
    BodyWork &work = App.Body;
    bool going = true;
    for (;;) {
        bool ended = (DWORD)SharedValue(&work.WorkersEnded) == started;
        if (!ShowLongWorkProgress(BytesDone(), work.OutputLength) && going) {
            going = false;
            InterlockedExchange(&work.Stopping, 1);
        }
        if (ended)
            return going;
        MsgWaitForMultipleObjects(1, &work.WindowDone, FALSE, INFINITE,
                                  QS_ALLINPUT);
    }
}

static void CloseWorkers(DWORD started)
{
    BodyWork &work = App.Body;
    for (DWORD i = 0; i < started; ++i) {
        WaitForSingleObject(work.Workers[i].Thread, INFINITE);
        CloseHandle(work.Workers[i].Thread);
        work.Workers[i].Thread = NULL;
    }
    CloseHandle(work.WindowDone);
    work.WindowDone = NULL;
    CloseHandle(work.Going);
    work.Going = NULL;
    App.LongWork.Going = NULL;
}

int TransformInWorkers(DWORD workers)
{
    BodyWork &work = App.Body;
    work.NextWindow = 0;
    work.WindowsDone = 0;
    work.WorkersEnded = 0;
    work.Failed = 0;
    work.Stopping = 0;
    work.WindowDone = CreateEventA(NULL, FALSE, FALSE, NULL);
    work.Going = CreateEventA(NULL, TRUE, TRUE, NULL);
    DWORD started = work.WindowDone != NULL && work.Going != NULL
                        ? StartWorkers(workers)
                        : 0;
    if (started == 0) {
        if (work.WindowDone != NULL)
            CloseHandle(work.WindowDone);
        if (work.Going != NULL)
            CloseHandle(work.Going);
        work.WindowDone = NULL;
        work.Going = NULL;
        return NoWorkers;
    }
    App.LongWork.Going = work.Going;
    bool going = WaitForWorkers(started);
    CloseWorkers(started);
    bool whole = SharedValue(&work.WindowsDone) == work.WindowCount;
    return going && whole && SharedValue(&work.Failed) == 0 ? 0 : 1;
}
