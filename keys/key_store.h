// The key store: the registry key in which the owner key and the generator
// state survive from one run to the next.
#pragma once

#include "../platform/win32.h"

#define KeyStorePath "Software\\OvK\\Kestrine"
#define OwnerKeyValue "Owner Key"
#define Seed1Value "Rand Seed 1"
#define Seed2Value "Rand Seed 2"

// With the key store just created and open as key: seeds the generator from
// the clock, draws the owner key, writes all three values and then tells the
// user. False, with nothing told, when the store would not take them.
bool FirstStart(HKEY key);
// Called once at startup: creates the store on the first start, then loads
// the generator state and the owner key. When the store cannot keep a key,
// the run gets one in memory only and the user is told to save it.
void LoadKeyState();
// Called when the main window closes: writes all three values back, but only
// when the owner key came from the store or from a conf file.
void SaveKeyState();
