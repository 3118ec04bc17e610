// The Linux desktop's side of the ".xor" association. On Windows the shell
// reads the class keys under HKEY_LOCAL_MACHINE\Software\Classes; a Linux
// desktop reads the MIME database, desktop entries and mimeapps.list, so
// the stand-in keeps those files in step with the keys.
#pragma once

#include <string>

#include "advapi32_commits.h"

// The registry's commit observer (registry::SetCommitObserver). It acts
// only when the commit changes what the class keys ask of the desktop: the
// open command of ".xor" files (the MIME type, an entry for the program and
// Kestrine as the type's default) and the "Kestrine" command of every file
// (the same entry offered for any file). Any other commit, such as the key
// store's, leaves the desktop's files alone and cannot fail here. Returns a
// Win32 error code: a desktop file that cannot be written, or a program
// path that an entry cannot name, fails the registry call, and what the
// call had written of the desktop's files is taken back.
LONG SyncShellAssociation(const registry::CommitView &committed,
                          const registry::CommitView &next);

// Makes the desktop's files follow every registry commit from now on.
void ObserveRegistryCommits();

namespace shell {

const char XorMimeType[] = "application/x-kestrine-xor";
// The type every file's type derives from, as the MIME rules have it.
const char AnyFileMimeType[] = "application/octet-stream";
const char AssociationEntryName[] = "kestrine-xorfile.desktop";

// The program of an open command. The association writes "\"PATH\" \"%1\"",
// and PATH is all that stands between, double quotes included; any other
// command gives its quoted first word, or its first word up to a blank.
std::string ProgramOfCommand(const std::string &command);

// The program path as the Exec key of a desktop entry holds it: quoted
// when it has a character the entry rules reserve, with the characters
// " ` $ and backslash escaped inside the quotes, then each backslash
// doubled once more for the key file. False for a path that no entry can
// name so that GIO starts it: a control character, a %, or bytes that are
// not UTF-8.
bool ExecProgramText(const std::string &path, std::string *text);

// The text of mimeapps.list with Kestrine's entry made the default for
// its type in [Default Applications], or taken out of that default. Every
// other line stays byte for byte. Set tells whether it had to add the
// section; a Remove told so takes that section away again while it holds
// nothing else, so that a file that had no default for the type comes back
// as it was.
std::string WithKestrineDefault(const std::string &mimeApps, bool *addedSection);
std::string WithoutKestrineDefault(const std::string &mimeApps, bool addedSection);

} // namespace shell
