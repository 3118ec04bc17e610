// The standard handles, for WriteFile. Private to the kernel32_*.cpp files.
#pragma once

#include "win32_posix.h"

namespace kernel32 {

// The descriptor behind a standard handle, or -1 for any other handle.
int StandardDescriptorOf(HANDLE handle);
// Writes all of the bytes, as WriteFile does.
BOOL WriteStandard(int descriptor, const void *bytes, DWORD length, LPDWORD written);
// Reads what one read gives, as ReadFile of a pipe or a console does: a
// line of a terminal, what a pipe holds, 0 bytes at the end.
BOOL ReadStandard(int descriptor, void *bytes, DWORD length, LPDWORD read);

} // namespace kernel32
