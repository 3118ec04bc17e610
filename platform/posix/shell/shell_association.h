// The Linux desktop's side of the ".xor" association. On Windows the shell
// reads the class keys under HKEY_LOCAL_MACHINE\Software\Classes; a Linux
// desktop reads the MIME database, desktop entries and mimeapps.list, so
// the stand-in keeps those files in step with the keys.
#pragma once

#include <string>

#include "advapi32_commits.h"

// The registry's commit observer (registry::SetCommitObserver). It acts
// only when the commit changes what the class keys ask of the desktop: the
// open command of ".xor" files (the MIME type, an entry for the program,
// or the installed one when it starts the same program, and Kestrine as
// the type's default; after a Remove, the installed entry taken off the
// type for this user) and the "Kestrine" command of every file (an action
// for it in each file manager's folder, shell_actions.h). Any other commit, such as the key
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
// The type every file's type derives from, as the MIME rules have it. No
// entry of ours names it: GIO would make the only program that opens it
// the default for every file it cannot tell.
const char AnyFileMimeType[] = "application/octet-stream";
// The entry the association writes when no installed one starts the
// program, and the one the package and make install put in place.
const char AssociationEntryName[] = "kestrine-xorfile.desktop";
const char InstalledEntryName[] = "kestrine.desktop";
const char DefaultsHeader[] = "[Default Applications]";
const char RemovedHeader[] = "[Removed Associations]";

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

// The text in single quotes, each quote in it closed, escaped and opened
// again: one word for sh, and for GLib's g_shell_parse_argv.
std::string ShellQuoted(const std::string &text);

// The text of mimeapps.list with entry put first in the list of our type
// in the section (a header such as DefaultsHeader), or taken out of it.
// Every other line stays byte for byte. WithListed tells whether it had to
// add the section; WithoutListed told so takes that section away again
// while it holds nothing else, so that a file that had no line for the
// type comes back as it was.
std::string WithListed(const std::string &mimeApps, const char *sectionHeader,
                       const std::string &entry, bool *addedSection);
std::string WithoutListed(const std::string &mimeApps, const char *sectionHeader,
                          const std::string &entry, bool addedSection);
// The same for the association's own entry as the default.
std::string WithKestrineDefault(const std::string &mimeApps, bool *addedSection);
std::string WithoutKestrineDefault(const std::string &mimeApps, bool addedSection);

} // namespace shell
