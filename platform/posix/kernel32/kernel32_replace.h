// Replacing a small file whole, for the parts of the stand-in that keep
// files of their own: the registry file and the desktop's association
// files. Not a Win32 call: a helper below both.
#pragma once

#include <stddef.h>
#include <sys/types.h>

namespace kernel32 {

// Writes the bytes to a new file beside name, under a free name
// (name.new-XXXXXX, created new: a name that is taken is skipped, never
// removed), gives it mode, flushes it, and renames it over name, so that a
// reader sees the old bytes or the new ones, never a part of either. A link
// at name is replaced, never written through. With flushFolder the rename
// itself is flushed too, for a file whose change must survive a crash.
// Returns 0, or the errno of the step that failed; then the temporary file
// is gone and name is as it was.
int ReplaceFileWhole(int folderFd, const char *name, const void *bytes,
                     size_t size, mode_t mode, bool flushFolder);

} // namespace kernel32
