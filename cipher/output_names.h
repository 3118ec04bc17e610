// The output names of the two operations, for the window and the command
// line alike, from InFileName into OutFileName, and the test of whether a
// name is taken by a file.
#pragma once

#include "platform/win32.h"

// The ending of a ciphered file's name, compared byte for byte: ".XOR" is
// not the program's own ending.
const int CipheredSuffixLength = 4;
bool EndsWithCipheredSuffix(LPCSTR name, int length);

// The name with ".xor" added; false when that would not fit.
bool TakeCipheredName();
// The name without its ".xor"; false when it does not end so (the window
// then asks for a name).
bool TakeDecipheredName();

// Whether a file (not a folder) has that name: a decipher replaces one
// only with the user's word, in the window and on the command line.
bool FileExists(LPCSTR name);
