// The body of a file transformed window by window: each window of the
// input is viewed in turn, transformed piece by piece into App.FileBuffer,
// and the buffer written to the output each time it is full.
#pragma once

#include "platform/win32.h"

typedef void (*BodyTransform)(const BYTE *from, BYTE *to, SIZE_T count,
                              DWORD key);

// Transforms the input of App.Files from bodyOffset to inputLength behind
// the first headerBytes of App.FileBuffer, which go out first. Reports its
// progress between windows. Returns 0, or 1 when a window could not be
// viewed or read in full, the output could not be written, or the user
// stopped the work.
int TransformInWindows(BodyTransform transform, unsigned long long inputLength,
                       DWORD bodyOffset, DWORD headerBytes, DWORD key);
