// The program-wide state record. Every variable of the program lives here,
// in one static record that is zero at start and never freed; nothing is
// allocated at run time.
#pragma once

#include <stddef.h>

#include "platform/win32.h"
#include "outcomes.h"

// A body worker reads the input into its buffer, transforms it there and
// writes it from there: shorter than the range the transform writes past
// the cache (cipher_format.cpp), so that the write finds it there, and long
// enough that under Wine, where every read and write costs more than on
// Linux, the calls take little of the time (docs/internals.md, Measured).
// A power of two, so that
// each write fills whole large pages of the page cache (window_transform.cpp).
const DWORD FileBufferBytes = 1u << 20;
// The body is shared out among its workers one window of this size at a
// time.
const DWORD FileWindowBytes = 4u << 20;

// A file as the system tells it from every other: its volume and its
// index there.
struct FileIdentity {
    DWORD Volume;
    DWORD IndexHigh;
    DWORD IndexLow;
};

// The files of one cipher or decipher operation: the input with its mapping
// and the window of it in view, the output's own name held as the output
// always was, and the part file beside it where the output is written until
// it is whole.
struct FilePair {
    HANDLE InputFile;
    LONGLONG InputChangeTime; // as the input was opened
    HANDLE InputMapping;
    LPVOID InputView;
    HANDLE HeldOutputFile;
    HANDLE PartFile;
    LPCSTR OutputName;
    char PartFileName[MAX_PATH];
    bool PartVanishes; // marked to be deleted at its close
    bool TooLargeForDrive; // the part could not be given the output's length
    unsigned long long OutputLength;
    // The old output while its name goes to the new one: held until the
    // outcome has been told, so that the system frees its blocks then.
    HANDLE ReplacedOutputFile;
    // The file at the output's name that the user has said may be
    // replaced, noted before the question; a decipher replaces that file
    // and no other. A cipher replaces any file at its own ".xor" name.
    bool OutputToReplaceNoted;
    FileIdentity OutputToReplace;
    bool ReplacesAnyOutput;
    // The output's name was taken by a file that may not be replaced.
    bool NotReplaced;
    // The window and buffer sizes of the next operation; 0 means
    // FileWindowBytes and FileBufferBytes. Tests choose small ones to reach
    // every seam with small files. WorkerCount, 0 for as many as the
    // processors allow (BodyWorkers at most), is how many threads
    // transform the body; tests and the bench choose it.
    DWORD WindowBytes;
    DWORD BufferBytes;
    DWORD WorkerCount;
};

// The body's workers (body_workers.h): each takes the next window of the
// input, reads it piece by piece into its own buffer, transforms it there
// and writes it at its place in the output. The counters are shared with
// the window's thread and changed by interlocked calls only. A body is
// shared among this many workers at most, one a processor, each with its
// own buffer in the record.
const DWORD BodyWorkers = 4;

struct BodyWorker {
    HANDLE Thread;
    OVERLAPPED At;
    DWORD Done; // bytes the last read or write moved
    BYTE Buffer[FileBufferBytes];
};

struct BodyWork {
    void (*Transform)(const BYTE *from, BYTE *to, SIZE_T count, DWORD key);
    DWORD Key;
    DWORD BodyOffset;
    DWORD HeaderBytes;
    // The windows are counted in the output, the header's bytes among
    // them: window n holds its bytes from n * Window on.
    unsigned long long OutputLength;
    DWORD Window;
    DWORD Buffer;
    LONG WindowCount;
    volatile LONG NextWindow;
    volatile LONG WindowsDone;
    volatile LONG WorkersEnded;
    volatile LONG Failed;
    volatile LONG Stopping;
    HANDLE WindowDone; // an auto-reset event, set by each window done
    HANDLE Going;      // a manual-reset event, reset while the work waits
    BodyWorker Workers[BodyWorkers];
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
    // Read where this run does not write it: a store it cannot write, or
    // one it found while another instance held the store. It stays there.
    OwnerKeyReadOnly,
};

// Long work on a file, and what it changed that must be put back when it
// ends: the owner's caption, the cursor, and a quit request it held back;
// and whether the user is being asked to stop it, or has stopped it.
struct LongWorkState {
    BOOL Running;
    BOOL Ending;  // EndLongWork runs: nothing is left to stop
    BOOL Asking;  // the question whether to stop is open
    BOOL Stopped; // the answer was Yes; kept until the next work begins
    HWND Owner;
    DWORD StartTick;
    DWORD ShownPercent; // the percent in the caption, if one is shown
    HCURSOR WaitCursor;
    HCURSOR OldCursor;
    BOOL QuitHeld;
    int QuitCode;
    MSG Message;
    char Caption[48];
    // The owner of work that ended while another window was active, until
    // its outcome is told: that outcome then draws the user's attention.
    HWND UnseenOwner;
    // Work done in threads: an event set while they may go on, which the
    // question whether to stop resets while it is open; NULL otherwise.
    HANDLE Going;
};

// Work given on the command line, without a window (batch.h): every
// message goes to the standard error, after the name of the file it is
// about, long work shows its progress there when it is a terminal, and
// Ctrl-C stops it as "Yes" to the stop question does.
struct ConsoleState {
    BOOL On;
    BOOL Replace; // --replace was given
    HANDLE ErrorOutput;
    BOOL ErrorIsTerminal;
    volatile LONG StopAsked; // set by the Ctrl-C handler, on its own
    Outcome LastOutcome;     // the last one told, for the exit status
    DWORD ProgressLength;    // the length of the progress line shown
    char Line[MAX_PATH + 512];
};

// What the command line's options asked for besides the request itself
// (command_line.h), and the one mistake that keeps it from being taken.
struct CommandLineState {
    BOOL Quiet;
    char OutputName[MAX_PATH];  // after -o; "" when none was given
    char KeyFileName[MAX_PATH]; // after --export-key or --import-key
    BOOL OptionsEnded;          // "--" has been passed
    char PartFileName[MAX_PATH]; // a stream's -o file while it is written
    LPCSTR MistakeBefore;       // the mistake's text, around its word
    char MistakeWord[MAX_PATH];
    LPCSTR MistakeAfter;
};

struct AppState {
    HINSTANCE Instance;
    DWORD MaskedOwnerKey;
    DWORD FileKey;
    // The transform the processor allows (cipher_format.h), decided once.
    DWORD BodyTransform;
    char CurrentDirectoryText[MAX_PATH];
    char InFileName[MAX_PATH];
    char OutFileName[MAX_PATH];
    char DroppedFileName[MAX_PATH]; // read from a drop before it is taken
    OPENFILENAMEA FileDialogRequest;
    HANDLE SearchHandle;
    WIN32_FIND_DATAA SearchRecord;
    FilePair Files;
    BodyWork Body;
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
    char ConfPartFileName[MAX_PATH]; // the conf file while it is written
    char IconPathText[MAX_PATH];
    char OpenCommandText[MAX_PATH];
    SYSTEMTIME LocalTime;
    DWORD OwnerKeySource; // an OwnerKeyOrigin
    // The root of the key store this run writes (the machine's or the
    // user's), or NULL when neither can be written.
    HKEY KeyStoreRoot;
    // How long a start waits for another instance to let go of the store;
    // 0 means KeyStoreWaitLimit. Tests choose a short one.
    DWORD KeyStoreWaitMilliseconds;
    // The message about a damaged key store, and where its copy is.
    char KeyStoreCopyName[MAX_PATH];
    char KeyStoreMessage[MAX_PATH + 256];
    LongWorkState LongWork;
    ConsoleState Console;
    // The system's error where the last failure happened (NoteFailure),
    // told as its reason; 0 when none is noted.
    volatile LONG FailureError;
    // An outcome's text with its reason, as it is told.
    char OutcomeText[1024];
    CommandLineState CommandLine;
    // The full name of an output, for the desktop's recent files.
    char RecentDocumentName[MAX_PATH];
};

static_assert(offsetof(AppState, Seed2) == offsetof(AppState, Seed1) + 4,
              "Seed2 must directly follow Seed1");

extern AppState App;

// Clears the record back to its state at process start.
void ResetAppState();
