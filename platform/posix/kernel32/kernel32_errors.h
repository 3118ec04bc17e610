// The one reading of an errno value as a Win32 error, for every part of the
// stand-in, so that the same failure of the system reads the same from
// every call that meets it.
#pragma once

#include "win32_posix.h"

namespace kernel32 {

// The Win32 error that best describes an errno value, as the file calls
// report it.
DWORD ErrorFromErrno(int error);
void SetLastErrorFromErrno(int error);

// The same for a call that failed on that name: Windows tells a missing
// folder on the way (ERROR_PATH_NOT_FOUND) from a missing last name
// (ERROR_FILE_NOT_FOUND).
DWORD NameErrorFromErrno(const char *name, int error);
void SetLastErrorOfName(const char *name, int error);

// The same for a file that could not be given that length: a length
// refused as too large is beyond what the file system can hold (FAT's
// 4 GiB), ERROR_FILE_TOO_LARGE, unless it is beyond the process's file
// size limit, which Windows knows no more than a disk that is full.
DWORD LengthErrorFromErrno(int error, unsigned long long length);

// The same as the registry calls report it, for the registry's file and
// the files that follow its keys. Its exceptions: a name missing on the
// way is ERROR_PATH_NOT_FOUND (the file calls say ERROR_FILE_NOT_FOUND for
// ENOENT), since what is missing is the folder the registry is kept in,
// never a key; and anything but a full disk or a lack of memory is
// ERROR_ACCESS_DENIED, the one refusal a registry call is known to give.
LONG RegistryErrorFromErrno(int error);

} // namespace kernel32
