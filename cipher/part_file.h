// The temporary file an operation writes a file into before it takes that
// file's name: an output of the cipher, or the conf file.
#pragma once

#include "platform/win32.h"

// How many names a part file may try: "<target>.part", then
// "<target>.1.part" up to "<target>.<PartNameCount - 1>.part". Where such a
// name would be too long, the target's own name is cut short and marked
// "~", "~1" up to "~<PartNameCount - 1>" instead, in the same folder.
const int PartNameCount = 100;

// The longest last part of a name that a file system keeps: 255 bytes on
// Linux, 255 UTF-16 units on Windows (never more than its UTF-8 bytes).
const int LongestNameComponent = 255;

// Whether a file can have that name at all: the whole name shorter than
// MAX_PATH and its last part no longer than LongestNameComponent. Every name
// that fits has a part name that fits.
bool FileNameFits(LPCSTR name);

// Creates a new part file beside target, under the first of its names that
// is free, and puts that name into partName (MAX_PATH characters). A file
// that already has one of the names is never replaced, truncated or
// deleted: it may be the user's own, another instance's that is still
// being written, or one that a killed run left behind. The file is opened
// for reading, writing and deleting with the given share mode; a template
// file gives it its attributes (on Linux, its permission bits under the
// umask). Returns the handle, or INVALID_HANDLE_VALUE with partName empty.
HANDLE CreatePartFile(LPCSTR target, char *partName, DWORD share,
                      HANDLE templateFile);

// Marks the part to be deleted when its handle closes, so that a run that
// is killed leaves no part behind. True where the system does
// this; otherwise the part stays as it is, under its name.
bool LetPartVanishAtClose(HANDLE part);

// Takes that mark back, just before the part, still open, is given its
// target's name (on Linux it has no name until then). False when it stays
// marked: it then vanishes at its close.
bool KeepPartAtClose(HANDLE part);

// Gives the part file, whole, target's name in one step, so that target's
// name holds the old file or the new one at every instant. flags are
// MoveFileExA's: with MOVEFILE_REPLACE_EXISTING it replaces a file there,
// without it a taken name refuses it with ERROR_ALREADY_EXISTS;
// MOVEFILE_WRITE_THROUGH flushes the rename. The part may still be open,
// by a handle that shares deleting. FALSE when the part is still where it
// was.
BOOL PlacePartFile(LPCSTR partName, LPCSTR target, DWORD flags);

// Ends a part: a whole one takes target's name as PlacePartFile gives it,
// any other is removed. A part that vanished at its close (vanishes: its
// mark from LetPartVanishAtClose) is never deleted by its name afterwards,
// which may be someone else's file by then. The handle is closed and
// partName emptied; false when the part was not placed, with the last
// error of the step that failed.
bool EndPartFile(HANDLE part, bool vanishes, char *partName, LPCSTR target,
                 DWORD flags, bool whole);
