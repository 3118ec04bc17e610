// What FormatMessageA's words name beyond the error itself: the one thing
// a user can clear only once they know where it is.
#pragma once

namespace kernel32 {

// The path at which the last lock CreateMutexA refused with
// ERROR_INVALID_HANDLE had something other than its file; the words for
// that error name it from then on. A path that would not fit in MAX_PATH
// is not named, the words then saying only what was found.
void NoteRefusedLockPath(const char *folder, const char *fileName);

} // namespace kernel32
