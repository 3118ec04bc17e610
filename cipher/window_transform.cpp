#include "window_transform.h"

#include "app/app_state.h"
#include "file_pair.h"

// Windows, and the pieces of each, are counted in the output from its
// first byte, and every piece but a first one after the header starts on a
// multiple of the buffer's size: the page cache then takes each write in
// whole large pages, where a write a few bytes off costs a fifth more
// (docs/internals.md, Measured). The window and the buffer are whole
// numbers of words, and the body starts at offset 0 or 8 of the output, so
// every piece is a whole number of words but for the last of the file,
// which ends with its tail. Each piece is read into the worker's buffer,
// transformed there and written from it: read at an offset, the input
// costs one copy, where a view of it costs a fault every few pages and the
// release of the view, which cost a third of a worker's time, and the
// process holds no more than its buffers however large the window.
bool TransformWindow(BodyWorker &worker, unsigned long long index)
{
    const BodyWork &work = App.Body;
    unsigned long long start = index * work.Window;
    unsigned long long left = work.OutputLength - start;
    unsigned long long end = start + (left < work.Window ? left : work.Window);
    unsigned long long to = start < work.HeaderBytes ? work.HeaderBytes : start;
    while (to < end) {
        unsigned long long pieceEnd = to - (to - start) % work.Buffer +
                                      work.Buffer;
        DWORD piece = (DWORD)((pieceEnd < end ? pieceEnd : end) - to);
        unsigned long long from = to - work.HeaderBytes + work.BodyOffset;
        if (ReadInputAt(worker.Buffer, piece, from, worker.At,
                        worker.Done) != 0)
            return false;
        work.Transform(worker.Buffer, worker.Buffer, piece, work.Key);
        if (WriteOutputAt(worker.Buffer, piece, to, worker.At,
                          worker.Done) != 0)
            return false;
        to += piece;
    }
    return true;
}
