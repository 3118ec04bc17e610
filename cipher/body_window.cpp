#include "body_window.h"

#include "app/app_state.h"
#include "file_pair.h"

// Windows start on multiples of the granularity, a multiple of 4, and the
// body starts at offset 0 or 8, so every word of the body lies within one
// window and every piece below is a whole number of words, but for the
// last piece of the file, which ends with its tail. Each piece is read
// into the worker's buffer, transformed there and written from it: read
// at an offset, the input costs one copy, where a view of it costs a fault
// every few pages and the release of the view (a third of a worker's time,
// measured), and the process holds no more than its buffers however large
// the window.
bool TransformWindow(BodyWorker &worker, unsigned long long index)
{
    const BodyWork &work = App.Body;
    unsigned long long start = index * work.Window;
    unsigned long long left = work.InputLength - start;
    unsigned long long end = start + (left < work.Window ? left : work.Window);
    unsigned long long from = start < work.BodyOffset ? work.BodyOffset : start;
    unsigned long long to = from - work.BodyOffset + work.HeaderBytes;
    while (from < end) {
        DWORD piece = end - from < work.Buffer ? (DWORD)(end - from)
                                               : work.Buffer;
        if (ReadInputAt(worker.Buffer, piece, from, worker.At,
                        worker.Done) != 0)
            return false;
        work.Transform(worker.Buffer, worker.Buffer, piece, work.Key);
        if (WriteOutputAt(worker.Buffer, piece, to, worker.At,
                          worker.Done) != 0)
            return false;
        from += piece;
        to += piece;
    }
    return true;
}
