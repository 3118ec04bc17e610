// The shell's calls the program makes (a drop, the association's news,
// recent documents), looked up when they are needed, so that the program
// imports nothing from shell32 and runs where it is missing.
#pragma once

#include "platform/win32.h"

// The call of that name in shell32.dll, or NULL where there is none. The
// shell stays loaded once it is: loading it again only finds it.
FARPROC ShellCall(LPCSTR name);
