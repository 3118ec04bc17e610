// Ciphering and deciphering real files, with the user told the outcome.
#pragma once

#include "platform/win32.h"

// 1 when the named file begins with the ".xor" signature, else 0.
DWORD CheckSignature(LPCSTR name);

// Both return 0 on success and 1 on failure; either way the user has been
// told, in a box owned by owner. CipherFile replaces any file at outName;
// DecipherFile only the one noted by NoteOutputToReplace (file_pair.h),
// and tells any other as not replaced.
int CipherFile(LPCSTR inName, LPCSTR outName, HWND owner);
int DecipherFile(LPCSTR inName, LPCSTR outName, HWND owner);
