// The main window's commands: choosing, ciphering and deciphering a file.
// Each tells the user itself when it cannot go on.
#pragma once

#include "platform/win32.h"

// Open: lets the user choose the input file and shows it in the field.
void OpenInFile(HWND window);
// "Cipher !": ciphers the named file into the same name plus ".xor".
void CipherNamedFile(HWND window);
// "Decipher !": deciphers the named ".xor" file, into its name without
// ".xor" or into a name the user gives.
void DecipherNamedFile(HWND window);

// The output names of the two commands, the window's and the command
// line's, from InFileName into OutFileName: the name with ".xor" added,
// false when that would not fit; the name without its ".xor", false when
// it does not end so (the window then asks for a name).
bool TakeCipheredName();
bool TakeDecipheredName();

// Whether a file (not a folder) has that name: a decipher replaces one
// only with the user's word, in the window and on the command line.
bool FileExists(LPCSTR name);
