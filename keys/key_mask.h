// The mask under which the owner key is kept in memory.
#pragma once

#include "platform/win32.h"

// Part of the header of every ".xor" file this program writes: a file made
// with one mask deciphers only with the same mask, so it never changes.
// It is no secret; it only keeps the plain owner key out of memory.
const DWORD KeyMask = 0x5B7A3C1Du;
