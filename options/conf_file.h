// The conf file: an explicit copy of the owner key, 4 bytes little-endian,
// in "kestrine.conf" in the current directory for the Options window, or
// under any name on the command line.
#pragma once

#include "platform/win32.h"

#define ConfFileName "kestrine.conf"

// Writes the owner key into the conf file, and tells the user. The old
// file stays as it was unless the new one is written whole.
void MakeConfFile(HWND owner);
// Replaces the owner key in memory by the conf file's, and tells the user.
void LoadConfFile(HWND owner);

// The two under them, for a conf file of any name, telling nobody: the
// owner key written into name, whole or not at all; the key name holds
// (not masked), read into *ownerKey. False when it failed, the file
// missing or empty included.
bool WriteConfFile(LPCSTR name);
bool ReadConfFile(LPCSTR name, DWORD *ownerKey);
