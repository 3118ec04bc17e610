// GetTickCount as a test drives it, in place of the system's clock. The
// stand-in has no way to set its clock: a test that drives it is linked
// with --wrap=GetTickCount (tests/CMakeLists.txt), which hands every call
// of the program to this clock, and this clock to the system's when it is
// not driven.
#pragma once

#include "platform/win32.h"

// GetTickCount answers tick, and then step milliseconds later at each
// further call.
void DriveTickCount(DWORD tick, DWORD step);
// The system's clock counts again.
void UseSystemTickCount();
