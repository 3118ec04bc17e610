// A file's times as Windows counts them: 100-nanosecond ticks since
// 1601-01-01. Private to the kernel32_*.cpp files.
#pragma once

#include <time.h>

#include "win32_posix.h"

namespace kernel32 {

// The seconds from 1601-01-01 to 1970-01-01.
const long long EpochDifference = 11644473600ll;

inline FILETIME FileTimeOf(const struct timespec &time)
{
    unsigned long long ticks =
        (unsigned long long)(time.tv_sec + EpochDifference) * 10000000ull +
        (unsigned long long)time.tv_nsec / 100;
    FILETIME result;
    result.dwLowDateTime = (DWORD)ticks;
    result.dwHighDateTime = (DWORD)(ticks >> 32);
    return result;
}

} // namespace kernel32
