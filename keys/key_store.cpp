#include "key_store.h"

#include "../app/app_state.h"
#include "../app/messages.h"
#include "../app/texts.h"
#include "key_mask.h"
#include "random.h"

// Another instance's first start creates the store and then writes its
// values: one that finds the store without them gives that start this long
// (steps of StoreWaitStep ms) before it takes the store as unusable.
const int StoreWaitSteps = 40;
const DWORD StoreWaitStep = 50;

static bool WriteDword(HKEY key, LPCSTR name, const DWORD *value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)value, 4) ==
           ERROR_SUCCESS;
}

// Only a whole 4-byte REG_DWORD counts; otherwise the field stays as it was.
static bool ReadDword(HKEY key, LPCSTR name, DWORD *field)
{
    DWORD value = 0, type = 0;
    App.ValueSize = 4;
    if (RegQueryValueExA(key, name, NULL, &type, (LPBYTE)&value,
                         &App.ValueSize) != ERROR_SUCCESS ||
        type != REG_DWORD || App.ValueSize != 4)
        return false;
    *field = value;
    return true;
}

// The local time as a file time, low half in Seed1 and high half in Seed2.
static void SeedFromClock()
{
    GetLocalTime(&App.LocalTime);
    FILETIME now = {0, 0};
    SystemTimeToFileTime(&App.LocalTime, &now);
    App.Seed1 = now.dwLowDateTime;
    App.Seed2 = now.dwHighDateTime;
}

// The store cannot keep a key: this run gets one drawn from the clock that
// lives in memory only, and the user hears that only a conf file saved now
// can keep it. The generator goes on from its state after the draw.
static void KeepKeyInMemoryOnly()
{
    SeedFromClock();
    App.MaskedOwnerKey = NextRandom() ^ KeyMask;
    App.OwnerKeySource = OwnerKeyInMemoryOnly;
    ReportError(NULL, TextKeyNotKept);
}

bool FirstStart(HKEY key)
{
    SeedFromClock();
    const DWORD seed1 = App.Seed1, seed2 = App.Seed2;
    DWORD ownerKey = NextRandom();
    // Everything is in the store before the box waits for the user, so that
    // an instance started meanwhile finds this key, not an empty store.
    bool kept = WriteDword(key, Seed1Value, &seed1) &&
                WriteDword(key, Seed2Value, &seed2) &&
                WriteDword(key, OwnerKeyValue, &ownerKey);
    if (!kept)
        return false;
    // Memory holds what the store holds: the seeds from before the draw.
    App.Seed1 = seed1;
    App.Seed2 = seed2;
    App.MaskedOwnerKey = ownerKey ^ KeyMask;
    ownerKey = 0;
    App.OwnerKeySource = OwnerKeyFromStore;
    MessageBoxA(NULL, TextFirstStart, AppCaption, MB_ICONINFORMATION);
    return true;
}

// Reads the three values, waiting for another instance's first start to
// write them. A store with its owner key but without a seed seeds that run
// from the clock; one without an owner key cannot serve.
static bool ReadKeyState(HKEY key)
{
    DWORD ownerKey = 0, seed1 = 0, seed2 = 0;
    bool hasKey = false, hasSeed1 = false, hasSeed2 = false;
    for (int step = 0; step <= StoreWaitSteps; ++step) {
        if (step > 0)
            Sleep(StoreWaitStep);
        hasSeed1 = ReadDword(key, Seed1Value, &seed1);
        hasSeed2 = ReadDword(key, Seed2Value, &seed2);
        hasKey = ReadDword(key, OwnerKeyValue, &ownerKey);
        if (hasKey && hasSeed1 && hasSeed2)
            break;
    }
    if (!hasKey)
        return false;
    if (hasSeed1 && hasSeed2) {
        App.Seed1 = seed1;
        App.Seed2 = seed2;
    } else {
        SeedFromClock();
    }
    App.MaskedOwnerKey = ownerKey ^ KeyMask;
    ownerKey = 0;
    App.OwnerKeySource = OwnerKeyFromStore;
    return true;
}

void LoadKeyState()
{
    App.OwnerKeySource = OwnerKeyNone;
    App.RegistryKey = NULL;
    App.Disposition = 0;
    bool kept = false;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, NULL,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                        &App.RegistryKey, &App.Disposition) == ERROR_SUCCESS) {
        kept = App.Disposition == REG_OPENED_EXISTING_KEY
                   ? ReadKeyState(App.RegistryKey)
                   : FirstStart(App.RegistryKey);
        RegCloseKey(App.RegistryKey);
        App.RegistryKey = NULL;
    }
    if (!kept)
        KeepKeyInMemoryOnly();
}

void SaveKeyState()
{
    // A key the store could not keep, or none, is never written over the
    // one another instance may have put there meanwhile.
    if (App.OwnerKeySource != OwnerKeyFromStore &&
        App.OwnerKeySource != OwnerKeyFromConfFile)
        return;
    App.RegistryKey = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, KEY_ALL_ACCESS,
                      &App.RegistryKey) != ERROR_SUCCESS)
        return;
    DWORD ownerKey = App.MaskedOwnerKey ^ KeyMask;
    WriteDword(App.RegistryKey, Seed1Value, &App.Seed1);
    WriteDword(App.RegistryKey, Seed2Value, &App.Seed2);
    WriteDword(App.RegistryKey, OwnerKeyValue, &ownerKey);
    ownerKey = 0;
    RegCloseKey(App.RegistryKey);
    App.RegistryKey = NULL;
}
