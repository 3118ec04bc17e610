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

// How a start found the store's mutex: held by it now (one abandoned by a
// killed instance counts), held by another instance past the wait, not to
// be had at all (one this user may not open), or its name held by
// something else: Windows refuses it with ERROR_INVALID_HANDLE when another
// program holds an object of another kind under it.
enum StoreLock { StoreLocked, StoreBusy, StoreNotLockable, StoreNotOurs };

static StoreLock TakeKeyStore(HANDLE *mutex)
{
    *mutex = CreateMutexA(NULL, FALSE, KeyStoreMutexName);
    if (*mutex == NULL)
        return GetLastError() == ERROR_INVALID_HANDLE ? StoreNotOurs
                                                      : StoreNotLockable;
    DWORD limit = App.KeyStoreWaitMilliseconds != 0
                      ? App.KeyStoreWaitMilliseconds
                      : KeyStoreWaitLimit;
    DWORD waited = WaitForSingleObject(*mutex, limit);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return StoreLocked;
    CloseHandle(*mutex);
    *mutex = NULL;
    return waited == WAIT_TIMEOUT ? StoreBusy : StoreNotLockable;
}

static void GiveBackKeyStore(HANDLE mutex)
{
    if (mutex == NULL)
        return;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

// What a start met on its way to a key, told once it has let other
// instances at the store again.
struct StartFindings {
    bool recovered;   // the registry recovered a damaged store
    bool firstStart;  // this start made the store's key
    bool missing;     // no store, which only the lock kept from being made
    bool lockNotOurs; // something else holds the name of a lock
};

// A registry call that fails with ERROR_INVALID_HANDLE on a handle that is
// open met what CreateMutexA refuses with it: something else under the
// name of the lock the registry takes for a change.
static void NoteRegistryRefusal(LSTATUS status, StartFindings *findings)
{
    if (status == ERROR_INVALID_HANDLE)
        findings->lockNotOurs = true;
}

static LSTATUS WriteDword(HKEY key, LPCSTR name, const DWORD *value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)value, 4);
}

// How soon the values must be on the disk: an owner key new to the store
// before any file is ciphered with it; a store's own key with new seeds
// only when the system gets to it, the store holding the old values or the
// new ones whole meanwhile.
enum Lasting { OnTheDiskNow, OnTheDiskAtClose };

// The three values as one change of the store. The registry writes them
// when it gets to it, which may be as the key closes: with
// OnTheDiskAtClose the close tells whether they were written. The status
// of the first call that failed.
static LSTATUS WriteThreeValues(HKEY key, const DWORD *seed1,
                                const DWORD *seed2, const DWORD *ownerKey,
                                Lasting lasting)
{
    LSTATUS status = WriteDword(key, Seed1Value, seed1);
    if (status == ERROR_SUCCESS)
        status = WriteDword(key, Seed2Value, seed2);
    if (status == ERROR_SUCCESS)
        status = WriteDword(key, OwnerKeyValue, ownerKey);
    if (status == ERROR_SUCCESS && lasting == OnTheDiskNow)
        status = RegFlushKey(key);
    return status;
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
    ReportError(NULL, OutcomeKeyNotKept);
}

LSTATUS FirstStart(HKEY key)
{
    SeedFromClock();
    const DWORD seed1 = App.Seed1, seed2 = App.Seed2;
    DWORD ownerKey = NextRandom();
    const LSTATUS written =
        WriteThreeValues(key, &seed1, &seed2, &ownerKey, OnTheDiskNow);
    if (written != ERROR_SUCCESS)
        return written;
    // Memory holds what the store holds: the seeds from before the draw.
    App.Seed1 = seed1;
    App.Seed2 = seed2;
    App.MaskedOwnerKey = ownerKey ^ KeyMask;
    ownerKey = 0;
    App.OwnerKeySource = OwnerKeyFromStore;
    return ERROR_SUCCESS;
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
    ReportError(NULL, OutcomeKeyStoreDamaged);
}

// Writes all three values as memory holds them.
static LSTATUS WriteKeyState(HKEY key, Lasting lasting)
{
    DWORD ownerKey = App.MaskedOwnerKey ^ KeyMask;
    const LSTATUS written =
        WriteThreeValues(key, &App.Seed1, &App.Seed2, &ownerKey, lasting);
    ownerKey = 0;
    return written;
}

static void NoteRecovery(LSTATUS opened, StartFindings *findings)
{
    if (opened == ERROR_REGISTRY_RECOVERED)
        findings->recovered = true;
}

// Opens the store this run keeps its key in: the machine's where it opens
// with every right, as it always was, otherwise the user's own. Only the
// holder of the lock creates it when missing; without the lock, missing
// tells that a store could have been made. Leaves it in App.RegistryKey
// and its root in App.KeyStoreRoot; both NULL when neither opens.
static void OpenOwnStore(bool create, StartFindings *findings)
{
    const HKEY roots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
    for (HKEY root : roots) {
        LSTATUS opened =
            create ? RegCreateKeyExA(root, KeyStorePath, 0, NULL,
                                     REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                     NULL, &App.RegistryKey, &App.Disposition)
                   : RegOpenKeyExA(root, KeyStorePath, 0, KEY_ALL_ACCESS,
                                   &App.RegistryKey);
        App.RegistryKey = RegistryKeyOpened(opened) ? App.RegistryKey : NULL;
        if (App.RegistryKey != NULL) {
            NoteRecovery(opened, findings);
            App.KeyStoreRoot = root;
            return;
        }
        if (opened == ERROR_FILE_NOT_FOUND)
            findings->missing = true;
        NoteRegistryRefusal(opened, findings);
    }
}

// An owner key left where this run does not keep its own, read but never
// written: the other of the two stores, or the virtual store of an older
// run that had no manifest (the 64-bit systems' form first, where most
// such runs wrote). The first one found is the user's key.
static bool ReadOldKey(StartFindings *findings)
{
    struct Place {
        HKEY root;
        LPCSTR path;
    };
    const Place places[] = {{HKEY_LOCAL_MACHINE, KeyStorePath},
                            {HKEY_CURRENT_USER, KeyStorePath},
                            {HKEY_CURRENT_USER, VirtualStoreWow64Path},
                            {HKEY_CURRENT_USER, VirtualStorePath}};
    for (int i = 0; i < 4; ++i) {
        if (i < 2 && places[i].root == App.KeyStoreRoot)
            continue; // read already, as the run's own
        HKEY key = NULL;
        LSTATUS opened =
            RegOpenKeyExA(places[i].root, places[i].path, 0, KEY_READ, &key);
        if (!RegistryKeyOpened(opened))
            continue;
        NoteRecovery(opened, findings);
        bool found = ReadKeyState(key);
        RegCloseKey(key);
        if (found)
            return true;
    }
    return false;
}

// The owner key from this run's own store, else from where an older one
// was left, which then moves into this run's store; else the first start.
// Only the holder of the lock moves or makes a key, or makes the store:
// without it, a key found is used where it is, and nothing is written.
// False when the run has no key; the findings then tell why.
static bool FindOrMakeKey(StoreLock lock, StartFindings *findings)
{
    OpenOwnStore(lock == StoreLocked, findings);
    const HKEY own = App.RegistryKey;
    bool found = own != NULL && ReadKeyState(own);
    if (!found && ReadOldKey(findings)) {
        found = true;
        if (own == NULL || lock != StoreLocked ||
            WriteKeyState(own, OnTheDiskNow) != ERROR_SUCCESS)
            App.OwnerKeySource = OwnerKeyReadOnly;
    }
    if (!found && own != NULL && lock == StoreLocked) {
        const LSTATUS made = FirstStart(own);
        NoteRegistryRefusal(made, findings);
        found = findings->firstStart = made == ERROR_SUCCESS;
    }
    if (own != NULL)
        RegCloseKey(own);
    App.RegistryKey = NULL;
    return found;
}

// Tells why the run has no key, and whether it may go on with one in memory.
// Something else under a lock's name is the user's to clear: the reason
// that follows says what, and where, as the system words it.
static BOOL GoOnWithoutAStoredKey(StoreLock lock,
                                  const StartFindings &findings,
                                  KeyKeeping keeping)
{
    if (findings.lockNotOurs) {
        // Kept as the reason only now: a run that found its key all the
        // same goes on without a word, and its next failure has its own.
        SetLastError(ERROR_INVALID_HANDLE);
        NoteFailure();
        ReportError(NULL, OutcomeLockNotOurs);
        return FALSE;
    }
    // A store that could keep a key gets none made without its lock, and
    // none is made that it would not keep.
    if ((App.KeyStoreRoot != NULL || findings.missing) &&
        lock != StoreLocked) {
        ReportError(NULL, lock == StoreBusy ? OutcomeKeyStoreBusy
                                            : OutcomeKeyStoreNotLocked);
        return FALSE;
    }
    if (keeping == KeyMustBeKept) {
        ReportError(NULL, OutcomeKeyNotKeptNothingDone);
        return FALSE;
    }
    KeepKeyInMemoryOnly();
    return TRUE;
}

BOOL LoadKeyState(KeyKeeping keeping)
{
    App.OwnerKeySource = OwnerKeyNone;
    App.RegistryKey = NULL;
    App.KeyStoreRoot = NULL;
    App.Disposition = 0;
    // The store is read, and made when it has no owner key, under the
    // mutex: a store that a killed first start left without its key is
    // then made again by the next start, which no other instance can be
    // making at the same time.
    HANDLE mutex = NULL;
    const StoreLock lock = TakeKeyStore(&mutex);
    StartFindings findings = {false, false, false, lock == StoreNotOurs};
    const bool found = FindOrMakeKey(lock, &findings);
    GiveBackKeyStore(mutex);

    // The boxes wait for the user, so they come once others may go on.
    if (findings.recovered)
        ReportDamagedStore(found && !findings.firstStart);
    if (findings.firstStart)
        MessageBoxA(NULL, TextFirstStart, AppCaption, MB_ICONINFORMATION);
    return found ? TRUE : GoOnWithoutAStoredKey(lock, findings, keeping);
}

void SaveKeyState()
{
    // A key the store could not keep, one read where this run does not
    // write, or none, is never written over the one another instance may
    // have put there meanwhile.
    if (App.OwnerKeySource != OwnerKeyFromStore &&
        App.OwnerKeySource != OwnerKeyFromConfFile)
        return;
    HANDLE mutex = NULL;
    TakeKeyStore(&mutex); // the values are written even past the wait
    bool saved = false;
    App.RegistryKey = NULL;
    if (App.KeyStoreRoot != NULL &&
        RegistryKeyOpened(RegOpenKeyExA(App.KeyStoreRoot, KeyStorePath, 0,
                                        KEY_ALL_ACCESS, &App.RegistryKey))) {
        const bool keysOwn = App.OwnerKeySource == OwnerKeyFromStore;
        saved = WriteKeyState(App.RegistryKey, keysOwn ? OnTheDiskAtClose
                                                       : OnTheDiskNow) ==
                ERROR_SUCCESS;
        saved = RegCloseKey(App.RegistryKey) == ERROR_SUCCESS && saved;
        App.RegistryKey = NULL;
    }
    GiveBackKeyStore(mutex);
    // The files ciphered with a key from a conf file decipher later only
    // with it. Told once: the key now lives in this run's memory only.
    if (!saved && App.OwnerKeySource == OwnerKeyFromConfFile) {
        App.OwnerKeySource = OwnerKeyInMemoryOnly;
        ReportError(NULL, OutcomeConfKeyNotKept);
    }
}
