// The shell association: ".xor" files open with Kestrine, and every file
// gets a "Kestrine" entry in its context menu.
#pragma once

#include "../platform/win32.h"

#define XorExtensionKey "Software\\Classes\\.xor"
#define XorFileClassKey "Software\\Classes\\xorfile"
#define XorFileIconKey "Software\\Classes\\xorfile\\DefaultIcon"
#define XorFileShellKey "Software\\Classes\\xorfile\\Shell"
#define XorFileOpenKey "Software\\Classes\\xorfile\\Shell\\open"
#define XorFileOpenCommandKey "Software\\Classes\\xorfile\\Shell\\open\\command"
#define ContextMenuKey "Software\\Classes\\*\\shell\\Kestrine"
#define ContextMenuCommandKey "Software\\Classes\\*\\shell\\Kestrine\\command"

// Writes the association under HKEY_LOCAL_MACHINE. Reports nothing.
void SetAssociation();
// Deletes every key SetAssociation writes. Reports nothing.
void RemoveAssociation();
