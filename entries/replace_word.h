// The user's word before the command line replaces a file: --replace, or
// "y" to the question on a terminal.
#pragma once

#include "platform/win32.h"

// Whether the work may write over name: no file has it, --replace was
// given, or the user said "y" to question on a terminal. A file there is
// noted as the one that may be replaced (NoteOutputToReplace).
bool UserLetsReplace(LPCSTR name, LPCSTR question);
