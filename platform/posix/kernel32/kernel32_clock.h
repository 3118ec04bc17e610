// The milliseconds since the system started, as GetTickCount gives them,
// and the way the tests drive them instead of the system's clock.
#pragma once

#include "win32_posix.h"

namespace kernel32 {

// GetTickCount answers tick, and then step milliseconds later at each
// further call.
void DriveTickCount(DWORD tick, DWORD step);
// The system's clock counts again.
void UseSystemTickCount();

} // namespace kernel32
