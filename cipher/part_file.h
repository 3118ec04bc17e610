// The temporary file an operation writes a file into before it takes that
// file's name: an output of the cipher, or the conf file.
#pragma once

#include "platform/win32.h"

// How many names a part file may try: "<target>.part", then
// "<target>.1.part" up to "<target>.<PartNameCount - 1>.part".
const int PartNameCount = 100;

// Creates a new part file beside target, under the first of its names that
// is free and fits in MAX_PATH, and puts that name into partName (MAX_PATH
// characters). A file that already has one of the names is never replaced,
// truncated or deleted: it may be the user's own, another instance's that is
// still being written, or one that a killed run left behind. The file is
// opened for reading and writing with the given share mode; a template file
// gives it its attributes (on Linux, its permission bits under the umask).
// Returns the handle, or INVALID_HANDLE_VALUE with partName empty.
HANDLE CreatePartFile(LPCSTR target, char *partName, DWORD share,
                      HANDLE templateFile);

// Puts the part file, closed and whole, in place of target in one step, so
// that target's name holds the old file or the new one at every instant;
// flags may add MOVEFILE_WRITE_THROUGH. FALSE when the part is still at its
// own name.
BOOL PlacePartFile(LPCSTR partName, LPCSTR target, DWORD flags);
