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

