// How far long work is, as the caption and the command line's progress
// line both show it: "37 %".
#pragma once

#include "platform/win32.h"

// Writes the percentage at to, zero-terminated; gives the end.
char *WritePercent(char *to, DWORD percent);
