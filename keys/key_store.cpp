#include "key_store.h"

#include "../app/app_state.h"
#include "../app/texts.h"
#include "key_mask.h"
#include "random.h"

static void WriteDword(HKEY key, LPCSTR name, const DWORD *value)
{
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)value, 4);
}

// A value that cannot be read leaves its field as it was.
static void ReadDword(HKEY key, LPCSTR name, DWORD *field)
{
    App.ValueSize = 4;
    RegQueryValueExA(key, name, NULL, NULL, (LPBYTE)field, &App.ValueSize);
}

void FirstStart(HKEY key)
{
    MessageBoxA(NULL, TextFirstStart, AppCaption, MB_ICONINFORMATION);

    GetLocalTime(&App.LocalTime);
    FILETIME now = {0, 0};
    SystemTimeToFileTime(&App.LocalTime, &now);
    App.Seed1 = now.dwLowDateTime;
    App.Seed2 = now.dwHighDateTime;
    WriteDword(key, Seed1Value, &App.Seed1);
    WriteDword(key, Seed2Value, &App.Seed2);

    // Plain for the moment: LoadKeyState masks it after reading it back.
    App.MaskedOwnerKey = NextRandom();
    WriteDword(key, OwnerKeyValue, &App.MaskedOwnerKey);
}

void LoadKeyState()
{
    App.RegistryKey = NULL;
    App.Disposition = 0;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, NULL,
                    REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                    &App.RegistryKey, &App.Disposition);
    // A failed create leaves the disposition at 0: a first start too.
    if (App.Disposition != REG_OPENED_EXISTING_KEY)
        FirstStart(App.RegistryKey);

    ReadDword(App.RegistryKey, Seed1Value, &App.Seed1);
    ReadDword(App.RegistryKey, Seed2Value, &App.Seed2);
    ReadDword(App.RegistryKey, OwnerKeyValue, &App.MaskedOwnerKey);
    RegCloseKey(App.RegistryKey);
    App.RegistryKey = NULL;

    App.MaskedOwnerKey ^= KeyMask;
}

void SaveKeyState()
{
    App.RegistryKey = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, KEY_ALL_ACCESS,
                      &App.RegistryKey) != ERROR_SUCCESS)
        return;
    DWORD ownerKey = App.MaskedOwnerKey ^ KeyMask;
    WriteDword(App.RegistryKey, Seed1Value, &App.Seed1);
    WriteDword(App.RegistryKey, Seed2Value, &App.Seed2);
    WriteDword(App.RegistryKey, OwnerKeyValue, &ownerKey);
    RegCloseKey(App.RegistryKey);
    App.RegistryKey = NULL;
}
