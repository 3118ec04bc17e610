#include "body_windows.h"

#include "app/app_state.h"
#include "app/long_work.h"
#include "file_pair.h"

// The operation's window: a whole number of allocation granules, since a
// view may only start on one.
static DWORD WindowBytes()
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    DWORD granule = system.dwAllocationGranularity;
    DWORD asked = App.Files.WindowBytes != 0 ? App.Files.WindowBytes
                                             : FileWindowBytes;
    return asked < granule ? granule : asked / granule * granule;
}

// A whole number of words, with room for the header and a word behind it.
static DWORD BufferBytes()
{
    DWORD asked = App.Files.BufferBytes;
    if (asked == 0 || asked > FileBufferBytes)
        asked = FileBufferBytes;
    asked &= ~(DWORD)3;
    return asked < 16 ? 16 : asked;
}

// Windows start on multiples of the granularity, a multiple of 4, and the
// body starts at offset 0 or 8, so every word of the body lies within one
// window and every piece below is a whole number of words, but for the
// last piece of the file, which ends with its tail.
int TransformInWindows(BodyTransform transform, unsigned long long inputLength,
                       DWORD bodyOffset, DWORD headerBytes, DWORD key)
{
    const DWORD window = WindowBytes();
    const DWORD buffer = BufferBytes();
    BYTE *const out = App.FileBuffer;
    DWORD filled = headerBytes;

    for (unsigned long long start = 0; start < inputLength; start += window) {
        unsigned long long left = inputLength - start;
        DWORD length = left < window ? (DWORD)left : window;
        const BYTE *view = ViewInputWindow(start, length);
        if (view == NULL)
            return 1;
        DWORD from = start < bodyOffset ? bodyOffset : 0;
        while (from < length) {
            DWORD piece = length - from;
            if (piece > buffer - filled)
                piece = buffer - filled;
            transform(view + from, out + filled, piece, key);
            from += piece;
            filled += piece;
            if (filled == buffer) {
                if (WriteOutput(out, filled) != 0)
                    return 1;
                filled = 0;
            }
        }
        // A stop the user asked for ends the work as a failure would.
        if (!ShowLongWorkProgress(start + length, inputLength))
            return 1;
    }
    if (filled > 0 && WriteOutput(out, filled) != 0)
        return 1;
    return 0;
}
