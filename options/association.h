// The shell association: ".xor" files open with Kestrine, and every file
// gets a "Kestrine" entry in its context menu.
#pragma once

#include "platform/win32.h"

#define XorExtensionKey "Software\\Classes\\.xor"
#define XorFileClassKey "Software\\Classes\\xorfile"
#define XorFileIconKey "Software\\Classes\\xorfile\\DefaultIcon"
#define XorFileShellKey "Software\\Classes\\xorfile\\Shell"
#define XorFileOpenKey "Software\\Classes\\xorfile\\Shell\\open"
#define XorFileOpenCommandKey "Software\\Classes\\xorfile\\Shell\\open\\command"
#define ContextMenuKey "Software\\Classes\\*\\shell\\Kestrine"
#define ContextMenuCommandKey "Software\\Classes\\*\\shell\\Kestrine\\command"

// Writes the association under HKEY_LOCAL_MACHINE. False when the registry
// refused a key or a value, or the program's path does not fit the texts.
bool SetAssociation();
// Deletes every key SetAssociation writes. False when a key that exists
// could not be deleted; keys that do not exist are no error.
bool RemoveAssociation();
