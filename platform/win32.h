// The one header the program includes for platform calls.
// On Windows it is the real <windows.h>; on Linux it is our own stand-in,
// which declares exactly the part of the Win32 API that Kestrine uses.
#pragma once

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h> // HDROP; the shell's calls are looked up when needed
// SHAddToRecentDocs' flag for a path, of <shlobj.h>, which brings all of
// COM for this one value.
#ifndef SHARD_PATHA
#define SHARD_PATHA 0x00000002
#endif

// The one call beyond Win32 the program makes. The Linux registry keeps a
// copy of a damaged file it recovered, and says where (posix/win32_posix.h).
// Windows' registry never reports a recovery, so there is never a copy.
inline DWORD RegGetRecoveredCopyA(LPSTR name, DWORD size)
{
    if (size > 0)
        name[0] = '\0';
    return 0;
}
#else
#include "posix/win32_posix.h"
#endif

// A call that opens a key and finds the registry damaged recovers it and
// opens the key all the same, saying so with ERROR_REGISTRY_RECOVERED (only
// the Linux registry ever does).
inline bool RegistryKeyOpened(LONG status)
{
    return status == ERROR_SUCCESS || status == ERROR_REGISTRY_RECOVERED;
}
