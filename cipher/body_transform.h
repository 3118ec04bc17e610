// The whole body of a file, transformed window by window: its window,
// buffer and worker count chosen, its header written, and its windows
// (window_transform.h) done in turn on this thread or shared out among
// workers (body_workers.h), since each is written at its own place in the
// output and may be done in any order.
#pragma once

#include "platform/win32.h"

typedef void (*BodyTransform)(const BYTE *from, BYTE *to, SIZE_T count,
                              DWORD key);

// Writes the headerBytes of header (none for 0) at the start of the output
// of App.Files, then the input from bodyOffset to inputLength transformed
// behind it. Reports its progress as windows are done. Returns 0, or 1 when
// a window could not be read in full, the output could not be written, or
// the user stopped the work.
int TransformBody(BodyTransform transform, unsigned long long inputLength,
                  DWORD bodyOffset, const BYTE *header, DWORD headerBytes,
                  DWORD key);
