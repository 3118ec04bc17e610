// The key store: the registry key in which the owner key and the generator
// state survive from one run to the next.
#pragma once

#include "platform/win32.h"

#define KeyStorePath "Software\\OvK\\Kestrine"
#define OwnerKeyValue "Owner Key"
#define Seed1Value "Rand Seed 1"
#define Seed2Value "Rand Seed 2"
// Held by the instance that reads, makes or writes the store, so that two
// instances never both make a key, and a reader never sees half of a close.
#define KeyStoreMutexName "OvK Kestrine Key Store"

// With the key store open as key and found without an owner key: seeds the
// generator from the clock, draws the owner key and writes all three
// values. False when the store would not take them. The caller tells the
// user, once it has let other instances at the store again.
bool FirstStart(HKEY key);
// Called once at startup: reads the generator state and the owner key, and
// makes the first start when the store has no owner key. When the store
// cannot keep a key, the run gets one in memory only and the user is told
// to save it; a damaged store that was recovered is named to the user.
void LoadKeyState();
// Called when the main window closes: writes all three values back, but only
// when the owner key came from the store or from a conf file. A key from a
// conf file that cannot be kept is told to the user.
void SaveKeyState();
