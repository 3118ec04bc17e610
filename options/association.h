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

// The two places Explorer reads classes from: the machine's, and the
// user's, which it reads first and which a user without admin rights can
// always write.
struct AssociationRoots {
    HKEY machine;
    HKEY user;
};
extern const AssociationRoots ExplorerRoots; // HKLM and HKCU

// Writes the association under the machine's Software\Classes where that
// key opens with full access, otherwise under the user's; once it is the
// machine's, the same keys are taken from the user's, where an earlier
// association would hide it. True when the whole layout is where Explorer
// reads it; false when the place chosen refused a key, or the program's
// path does not fit the texts.
bool SetAssociationIn(const AssociationRoots &roots);
// Deletes every key SetAssociation writes, from both places, as far as each
// allows. True when none is left in either; keys that do not exist are no
// error.
bool RemoveAssociationFrom(const AssociationRoots &roots);

// The two commands in ExplorerRoots; after either, the shell is told that
// associations changed, so that ".xor" files show their new icon at once.
bool SetAssociation();
bool RemoveAssociation();
