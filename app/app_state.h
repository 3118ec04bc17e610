// The program-wide state record. Every variable of the program lives here,
// in one static record that is zero at start and never freed; nothing is
// allocated at run time.
#pragma once

#include <stddef.h>

#include "../platform/win32.h"

// The six handles of one cipher or decipher operation, plus the length the
// output must have when the operation ends.
struct FilePair {
    HANDLE InputFile;
    HANDLE InputMapping;
    LPVOID InputView;
    HANDLE OutputFile;
    HANDLE OutputMapping;
    LPVOID OutputView;
    DWORD OutputLengthLow;
    DWORD OutputLengthHigh;
};

// Where this run's owner key came from. A close writes back only a key that
// belongs in the key store: one found there or written there by this run's
// first start, or one loaded from a conf file; never one that lives in
// memory only because the store could not keep it, nor none at all.
enum OwnerKeyOrigin {
    OwnerKeyNone = 0,
    OwnerKeyFromStore,
    OwnerKeyInMemoryOnly,
    OwnerKeyFromConfFile,
};

struct AppState {
    HINSTANCE Instance;
    DWORD MaskedOwnerKey;
    DWORD FileKey;
    char CurrentDirectoryText[MAX_PATH];
    char InFileName[MAX_PATH];
    char OutFileName[MAX_PATH];
    OPENFILENAMEA FileDialogRequest;
    HANDLE SearchHandle;
    WIN32_FIND_DATAA SearchRecord;
    FilePair Files;
    DWORD SignatureBuffer;
    DWORD SignatureByteCount;
    DWORD SignatureResult;
    // Seed1 is directly followed by Seed2: together they are one 64-bit
    // little-endian number, which the first start fills from the clock.
    DWORD Seed1;
    DWORD Seed2;
    HKEY RegistryKey;
    DWORD ValueSize;
    DWORD Disposition;
    char IconPathText[MAX_PATH];
    char OpenCommandText[MAX_PATH];
    SYSTEMTIME LocalTime;
    DWORD OwnerKeySource; // an OwnerKeyOrigin
};

static_assert(offsetof(AppState, Seed2) == offsetof(AppState, Seed1) + 4,
              "Seed2 must directly follow Seed1");

extern AppState App;

// Clears the record back to its state at process start.
void ResetAppState();
