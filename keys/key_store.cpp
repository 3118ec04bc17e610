#include "key_store.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "app/texts.h"
#include "key_mask.h"
#include "random.h"

// Another instance holds the store's mutex only while it reads or writes the
// store, never while a box waits for the user: one held longer than this
// belongs to an instance that hangs.
const DWORD KeyStoreWaitLimit = 10000;

// Waits for the store's mutex; true when this instance may make a first
// start: it holds the mutex (one abandoned by a killed instance counts), or
// there is no mutex to be had, so no other instance can hold it either.
// False when another instance has held it past the wait.
static bool TakeKeyStore(HANDLE *mutex)
{
    *mutex = CreateMutexA(NULL, FALSE, KeyStoreMutexName);
    if (*mutex == NULL)
        return true;
    DWORD waited = WaitForSingleObject(*mutex, KeyStoreWaitLimit);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return true;
    CloseHandle(*mutex);
    *mutex = NULL;
    return waited != WAIT_TIMEOUT;
}

static void GiveBackKeyStore(HANDLE mutex)
{
    if (mutex == NULL)
        return;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

static bool WriteDword(HKEY key, LPCSTR name, const DWORD *value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)value, 4) ==
           ERROR_SUCCESS;
}

// Any value of exactly 4 bytes counts, whatever its type: a key put back by
// hand as hex:44,33,22,11 is the same key. Otherwise the field stays.
static bool ReadDword(HKEY key, LPCSTR name, DWORD *field)
{
    DWORD value = 0;
    App.ValueSize = 4;
    if (RegQueryValueExA(key, name, NULL, NULL, (LPBYTE)&value,
                         &App.ValueSize) != ERROR_SUCCESS ||
        App.ValueSize != 4)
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
    return true;
}

// Reads the three values; false when there is no owner key. A store with
// its owner key but without a seed seeds that run from the clock.
static bool ReadKeyState(HKEY key)
{
    DWORD ownerKey = 0, seed1 = 0, seed2 = 0;
    bool hasSeed1 = ReadDword(key, Seed1Value, &seed1);
    bool hasSeed2 = ReadDword(key, Seed2Value, &seed2);
    if (!ReadDword(key, OwnerKeyValue, &ownerKey))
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

// The registry found the store damaged and kept a copy of it: the user
// hears whether the key could be read from it, and where the copy is.
static void ReportDamagedStore(bool keyKept)
{
    static_assert(sizeof TextStoreDamagedKeyLost + sizeof TextStoreCopyIn +
                          MAX_PATH + sizeof TextStoreCopyEnd <=
                      sizeof(AppState::KeyStoreMessage),
                  "the message holds the longest text and name");
    DWORD length = RegGetRecoveredCopyA(App.KeyStoreCopyName, MAX_PATH);
    char *text = App.KeyStoreMessage;
    lstrcpy(text, keyKept ? TextStoreDamagedKeyKept : TextStoreDamagedKeyLost);
    // A name that does not fit is never cut: the box then says less.
    if (length > 0 && length < MAX_PATH) {
        lstrcat(text, TextStoreCopyIn);
        lstrcat(text, App.KeyStoreCopyName);
        lstrcat(text, TextStoreCopyEnd);
    } else {
        lstrcat(text, TextStoreCopyBeside);
    }
    ReportError(NULL, text);
}

void LoadKeyState()
{
    App.OwnerKeySource = OwnerKeyNone;
    App.RegistryKey = NULL;
    App.Disposition = 0;
    // The store is read, and made when it has no owner key, under the
    // mutex: a store that a killed first start left without its key is
    // then made again by the next start, which no other instance can be
    // making at the same time.
    HANDLE mutex = NULL;
    const bool mayMakeKey = TakeKeyStore(&mutex);
    bool kept = false, firstStart = false, recovered = false;
    LSTATUS opened = RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0,
                                     NULL, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, NULL, &App.RegistryKey,
                                     &App.Disposition);
    if (RegistryKeyOpened(opened)) {
        recovered = opened == ERROR_REGISTRY_RECOVERED;
        kept = ReadKeyState(App.RegistryKey);
        if (!kept && mayMakeKey)
            kept = firstStart = FirstStart(App.RegistryKey);
        RegCloseKey(App.RegistryKey);
        App.RegistryKey = NULL;
    }
    GiveBackKeyStore(mutex);

    // The boxes wait for the user, so they come once others may go on.
    if (recovered)
        ReportDamagedStore(kept && !firstStart);
    if (firstStart)
        MessageBoxA(NULL, TextFirstStart, AppCaption, MB_ICONINFORMATION);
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
    HANDLE mutex = NULL;
    TakeKeyStore(&mutex); // the values are written even past the wait
    bool saved = false;
    App.RegistryKey = NULL;
    if (RegistryKeyOpened(RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0,
                                        KEY_ALL_ACCESS, &App.RegistryKey))) {
        DWORD ownerKey = App.MaskedOwnerKey ^ KeyMask;
        saved = WriteDword(App.RegistryKey, Seed1Value, &App.Seed1) &&
                WriteDword(App.RegistryKey, Seed2Value, &App.Seed2) &&
                WriteDword(App.RegistryKey, OwnerKeyValue, &ownerKey);
        ownerKey = 0;
        RegCloseKey(App.RegistryKey);
        App.RegistryKey = NULL;
    }
    GiveBackKeyStore(mutex);
    // The files ciphered with a key from a conf file decipher later only
    // with it. Told once: the key now lives in this run's memory only.
    if (!saved && App.OwnerKeySource == OwnerKeyFromConfFile) {
        App.OwnerKeySource = OwnerKeyInMemoryOnly;
        ReportError(NULL, TextConfKeyNotKept);
    }
}
