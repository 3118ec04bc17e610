// The Linux desktop's side of the ".xor" association. On Windows the shell
// reads the class keys under HKEY_LOCAL_MACHINE\Software\Classes; a Linux
// desktop reads the MIME database, desktop entries and mimeapps.list, so
// the stand-in's registry keeps those files in step with the keys.
#pragma once

#include <string>

#include "advapi32_registry.h"

// Called with the tree about to be committed, before the registry file is
// written. When the keys name an open command for ".xor" files, the user's
// desktop gets the MIME type, an entry for the program and Kestrine as the
// type's default; when they name none, whatever of those is there goes.
// Returns a Win32 error code: a file that cannot be written fails the
// registry call, which then changes nothing.
LONG SyncShellAssociation(const registry::Tree &tree);

// Makes the desktop's files follow every registry commit from now on.
void ObserveRegistryCommits();

namespace shell {

const char XorMimeType[] = "application/x-kestrine-xor";
const char AssociationEntryName[] = "kestrine-xorfile.desktop";

// The program of an open command such as "\"/opt/k/kestrine\" \"%1\"":
// the quoted first word, or the first word up to a blank.
std::string ProgramOfCommand(const std::string &command);

// The program path as the Exec key of a desktop entry holds it: quoted
// when it has a character the entry rules reserve, with the characters
// " ` $ and backslash escaped inside the quotes and % doubled, then each
// backslash doubled once more for the key file. False for a path with a
// control character, which an entry cannot hold.
bool ExecProgramText(const std::string &path, std::string *text);

// The text of mimeapps.list with Kestrine's entry made the default for
// its type in [Default Applications], or taken out of that default. Every
// other line stays byte for byte.
std::string WithKestrineDefault(const std::string &mimeApps);
std::string WithoutKestrineDefault(const std::string &mimeApps);

} // namespace shell
