// The small generator that draws the owner key and every file key.
#pragma once

#include "platform/win32.h"

// Values lie between 0 and 2^27 inclusive.
const DWORD RandomModulus = 134217729u; // 2^27 + 1

// Advances Seed1 and Seed2 one step and returns the new value.
DWORD NextRandom();
