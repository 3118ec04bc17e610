// The key store: the registry key in which the owner key and the generator
// state survive from one run to the next.
#pragma once

#include "../platform/win32.h"

#define KeyStorePath "Software\\OvK\\Kestrine"
#define OwnerKeyValue "Owner Key"
#define Seed1Value "Rand Seed 1"
#define Seed2Value "Rand Seed 2"

// With the key store just created and open as key: tells the user, seeds the
// generator from the clock and draws the owner key.
void FirstStart(HKEY key);
// Called once at startup: creates the store on the first start, then loads
// the generator state and the owner key.
void LoadKeyState();
// Called when the main window closes: writes all three values back.
void SaveKeyState();
