// Takes the input file name from the process command line.
#pragma once

#include "platform/win32.h"

// Fills InFileName with the last argument after the program path, split by
// the Windows rules, or leaves it empty when there is none or it is too long.
// Returns FALSE only when the last argument was too long for InFileName.
BOOL ReadCommandLine(const char *line);
