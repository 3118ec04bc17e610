// The folder where the program keeps what belongs to its user alone: the
// registry file, which holds the owner key, and the files of the named
// mutexes that guard it, so that no one else can plant or hold either.
// Not a Win32 call: a helper for the mutexes here and the registry above.
#pragma once

#include <stddef.h>

namespace kernel32 {

// $XDG_CONFIG_HOME/kestrine, or ~/.config/kestrine when the variable is
// unset or relative (as the XDG rules ask), the home taken from HOME, else
// from the user database. Read again on every call. Returns 0, ENOENT when
// there is no home, or ENAMETOOLONG when the path does not fit in size.
int PrivateFolderPath(char *path, size_t size);

// Creates each missing folder down to path as 0700, whatever the umask.
// Existing ones are left as they are: OpenPrivateFolder checks the last.
// Returns 0 or an errno (ENOTDIR when a part is no folder).
int MakePrivateFolders(const char *path);

// Opens the folder, for the calls relative to it, once it is fit to hold
// the owner key: the user's own and no link; one that lets others in is
// made private first. Returns 0 with the descriptor, or an errno: ENOENT
// when it is missing, EACCES for a link (whatever it points to) or a
// folder of someone else's.
int OpenPrivateFolder(const char *path, int *folder);

} // namespace kernel32
