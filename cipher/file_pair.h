// The input and output files of one cipher or decipher operation, both
// mapped whole into memory.
#pragma once

#include "../platform/win32.h"

// Maps inName whole for reading, and creates or opens outName and maps it
// for writing at exactly outLength bytes. Returns 0 with all six handles of
// App.Files held, or 1 after telling the user, with nothing left open.
int OpenFilePair(LPCSTR inName, LPCSTR outName, DWORD outLengthHigh,
                 DWORD outLengthLow, HWND owner);

// Releases the six handles and leaves the output exactly as long as asked.
// Returns 0, or 1 when a view could not be released cleanly, which means its
// file could not be read or written in full while it was mapped.
int CloseFilePair();
