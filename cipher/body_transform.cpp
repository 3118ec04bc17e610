#include "body_transform.h"

#include "app/app_state.h"
#include "app/long_work.h"
#include "body_workers.h"
#include "file_pair.h"
#include "window_transform.h"

// The operation's window, the share of the output a worker takes at a
// time: a whole number of allocation granules, and so of words and of
// buffers.
static DWORD WindowBytes(const SYSTEM_INFO &system)
{
    DWORD granule = system.dwAllocationGranularity;
    DWORD asked = App.Files.WindowBytes != 0 ? App.Files.WindowBytes
                                             : FileWindowBytes;
    return asked < granule ? granule : asked / granule * granule;
}

// A whole number of words, and a power of two (window_transform.cpp).
static DWORD BufferBytes()
{
    DWORD asked = App.Files.BufferBytes;
    if (asked == 0 || asked > FileBufferBytes)
        asked = FileBufferBytes;
    DWORD power = 16;
    while (power * 2 <= asked)
        power *= 2;
    return power;
}

// As many workers as asked, or one a processor, up to BodyWorkers: a
// machine with one processor does the work on the window's own thread.
static DWORD WorkerCount(const SYSTEM_INFO &system)
{
    DWORD count = App.Files.WorkerCount;
    if (count == 0)
        count = system.dwNumberOfProcessors;
    if (count > BodyWorkers)
        count = BodyWorkers;
    return count == 0 ? 1 : count;
}

// The windows in turn on this thread, the progress told after each.
static int TransformHere()
{
    BodyWork &work = App.Body;
    BodyWorker &worker = work.Workers[0];
    unsigned long long windows =
        (work.OutputLength + work.Window - 1) / work.Window;
    for (unsigned long long index = 0; index < windows; ++index) {
        if (!TransformWindow(worker, index))
            return 1;
        unsigned long long done = (index + 1) * work.Window;
        // A stop the user asked for ends the work as a failure would.
        if (!ShowLongWorkProgress(done < work.OutputLength ? done
                                                           : work.OutputLength,
                                  work.OutputLength))
            return 1;
    }
    return 0;
}

int TransformBody(BodyTransform transform, unsigned long long inputLength,
                  DWORD bodyOffset, const BYTE *header, DWORD headerBytes,
                  DWORD key)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    BodyWork &work = App.Body;
    work.Transform = transform;
    work.Key = key;
    work.BodyOffset = bodyOffset;
    work.HeaderBytes = headerBytes;
    work.OutputLength = inputLength - bodyOffset + headerBytes;
    work.Window = WindowBytes(system);
    work.Buffer = BufferBytes();
    // The header goes out in one small write of its own, so that the
    // body's pieces keep their places (window_transform.cpp).
    if (headerBytes > 0 &&
        WriteOutputAt(header, headerBytes, 0, work.Workers[0].At,
                      work.Workers[0].Done) != 0)
        return 1;
    unsigned long long windows =
        (work.OutputLength + work.Window - 1) / work.Window;
    DWORD workers = WorkerCount(system);
    if (workers > windows)
        workers = (DWORD)windows;
    // The workers count windows in a LONG.
    if (workers <= 1 || windows > 0x7FFFFFFFull)
        return TransformHere();
    work.WindowCount = (LONG)windows;
    int result = TransformInWorkers(workers);
    return result == NoWorkers ? TransformHere() : result;
}
