// The body of a file transformed window by window: each window of the
// output is read from the input piece by piece into a buffer, transformed
// there, and each piece written at its own place in the output, so that windows may be
// done in any order and by several workers at once (body_workers.h).
#pragma once

#include "platform/win32.h"

typedef void (*BodyTransform)(const BYTE *from, BYTE *to, SIZE_T count,
                              DWORD key);

// Transforms the input of App.Files from bodyOffset to inputLength behind
// the first headerBytes of App.FileBuffer, which go out first. Reports its
// progress as windows are done. Returns 0, or 1 when a window could not be
// read in full, the output could not be written, or the user stopped the
// work.
int TransformInWindows(BodyTransform transform, unsigned long long inputLength,
                       DWORD bodyOffset, DWORD headerBytes, DWORD key);
