// The one header the program includes for platform calls.
// On Windows it is the real <windows.h>; on Linux it is our own stand-in,
// which declares exactly the part of the Win32 API that Kestrine uses.
#pragma once

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h> // HDROP; the shell's calls are looked up when needed
#else
#include "posix/win32_posix.h"
#endif
