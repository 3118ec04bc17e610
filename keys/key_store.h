// The key store: the registry key in which the owner key and the generator
// state survive from one run to the next.
#pragma once

#include "platform/win32.h"

// The same path in the machine's store (HKEY_LOCAL_MACHINE), where it is
// kept when this run may write there, and in the user's own
// (HKEY_CURRENT_USER) otherwise.
#define KeyStorePath "Software\\OvK\\Kestrine"
// Where Windows put the machine's store for a run of the program that had
// no manifest and no right to write there (a per-user "virtual store"), as
// a 32-bit program on a 32-bit and on a 64-bit system; under
// HKEY_CURRENT_USER. Only read.
#define VirtualStorePath                                                      \
    "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\OvK\\Kestrine"
#define VirtualStoreWow64Path                                                 \
    "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\"        \
    "OvK\\Kestrine"
#define OwnerKeyValue "Owner Key"
#define Seed1Value "Rand Seed 1"
#define Seed2Value "Rand Seed 2"
// Held by the instance that reads, makes or writes the store, so that two
// instances never both make a key, and a reader never sees half of a close.
#define KeyStoreMutexName "OvK Kestrine Key Store"

// With the key store open as key and found without an owner key: seeds the
// generator from the clock, draws the owner key and writes all three
// values. The status of the registry call that refused them, or
// ERROR_SUCCESS. The caller tells the user, once it has let other
// instances at the store again.
LSTATUS FirstStart(HKEY key);
// Whether a run may go on with a key that no store keeps: the window may,
// since it can still save that key in a conf file; the command line may
// not, since every file it ciphered would be lost with the run.
enum KeyKeeping { KeyMayLiveInMemory, KeyMustBeKept };
// Called once at startup: reads the generator state and the owner key, and
// makes the first start when no owner key can be read anywhere, all under
// the store's mutex. A key left in a store this run does not write (the
// machine's store it may only read, an older run's virtual store) is used,
// and kept from then on in this run's own store. When no store can keep a
// key, a run that may gets one in memory only and the user is told to save
// it; a damaged store that was recovered is named to the user. Without the
// mutex (another instance holds it past the wait, or it cannot be had at
// all) a key that can be read is used, and nothing is made or written.
// FALSE says that the run has no key and must end; the user has heard why
// (and where, when something else sits at a lock's name).
BOOL LoadKeyState(KeyKeeping keeping);
// Called when the main window closes: writes all three values back to this
// run's own store, but only when the owner key came from there or from a
// conf file. A key from a conf file that cannot be kept is told to the
// user.
void SaveKeyState();
