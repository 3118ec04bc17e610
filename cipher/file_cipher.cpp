#include "file_cipher.h"

#include "app/app_state.h"
#include "app/long_work.h"
#include "app/messages.h"
#include "app/texts.h"
#include "keys/random.h"
#include "body_transform.h"
#include "cipher_format.h"
#include "file_pair.h"

static unsigned long long FoundFileSize()
{
    return ((unsigned long long)App.SearchRecord.nFileSizeHigh << 32) |
           App.SearchRecord.nFileSizeLow;
}

// Looks the input up to learn its size; tells the user when it is missing.
static bool FindInput(LPCSTR inName, HWND owner)
{
    App.SearchHandle = FindFirstFileA(inName, &App.SearchRecord);
    if (App.SearchHandle == INVALID_HANDLE_VALUE) {
        App.SearchHandle = NULL;
        ReportError(owner, OutcomeNoSuchFile);
        return false;
    }
    return true;
}

static void EndSearch()
{
    if (App.SearchHandle != NULL)
        FindClose(App.SearchHandle);
    App.SearchHandle = NULL;
}

static unsigned long long InputLength()
{
    DWORD high = 0;
    DWORD low = GetFileSize(App.Files.InputFile, &high);
    return ((unsigned long long)high << 32) | low;
}

// When the input last changed, in bytes or in name: the change time, which
// every write moves and which no program can set back, as it can the last
// write time.
static bool InputChangeTime(LONGLONG &changed)
{
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(App.Files.InputFile, FileBasicInfo,
                                      &basic, sizeof basic))
        return false;
    changed = basic.ChangeTime.QuadPart;
    return true;
}

// The input was sized by the search; a file that changed its length since
// then would not match its view. Its change time is taken now, so that the
// end of the work can tell whether it was rewritten meanwhile.
static bool InputAsSearched(unsigned long long length)
{
    return InputLength() == length &&
           InputChangeTime(App.Files.InputChangeTime);
}

// An input rewritten in place while it was read gives an output that is
// neither its old content nor its new one: its length or its change time
// has moved, also when its last write time was put back.
static bool InputUnchanged(unsigned long long length)
{
    LONGLONG changed = 0;
    return InputLength() == length && InputChangeTime(changed) &&
           changed == App.Files.InputChangeTime;
}

// An input that is no longer the file that was searched or opened: the
// system's word for it is the reason told.
static void NoteInputChanged()
{
    SetLastError(ERROR_FILE_INVALID);
    NoteFailure();
}

// Opens both files, or tells the user and releases everything.
static bool OpenBothFiles(LPCSTR inName, LPCSTR outName,
                          unsigned long long inLength,
                          unsigned long long outLength,
                          OutputReplacing replacing, HWND owner)
{
    // A failure the system gives no error for leaves no reason.
    SetLastError(ERROR_SUCCESS);
    if (OpenFilePair(inName, outName, (DWORD)(outLength >> 32),
                     (DWORD)outLength, replacing, owner) != 0) {
        EndSearch();
        return false;
    }
    if (!InputAsSearched(inLength)) {
        NoteInputChanged();
        CloseFilePair(false);
        EndSearch();
        ReportError(owner, OutcomeNotMapped);
        return false;
    }
    return true;
}

// When ready, transforms the whole body and puts the output in place;
// false, with the output as it was, when anything failed on the way, the
// input changing meanwhile included. Either way everything is released.
static bool TransformAndClose(bool ready, BodyTransform transform,
                              unsigned long long inLength, DWORD bodyOffset,
                              const BYTE *header, DWORD headerBytes, DWORD key)
{
    bool whole = ready &&
                 TransformBody(transform, inLength, bodyOffset, header,
                               headerBytes, key) == 0;
    if (whole && !InputUnchanged(inLength)) {
        NoteInputChanged();
        whole = false;
    }
    int failed = CloseFilePair(whole);
    // The output's placing failed, unless a failure before it, noted
    // first, stays the reason.
    if (failed != 0)
        NoteFailure();
    EndSearch();
    EndLongWork();
    return failed == 0;
}

// The outcome of work that wrote nothing: the user's own stop, a file
// that took the output's name meanwhile, or a failure.
static void ReportUnfinished(HWND owner)
{
    if (LongWorkWasStopped())
        ShowMessage(owner, OutcomeWorkStopped);
    else
        ReportError(owner, App.Files.NotReplaced ? OutcomeNotReplaced
                                                 : OutcomeNotMapped);
}

DWORD CheckSignature(LPCSTR name)
{
    App.SignatureResult = 0;
    App.SignatureBuffer = 0;
    App.SignatureByteCount = 0;
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        NoteFailure();
        return 0;
    }
    BYTE *bytes = (BYTE *)&App.SignatureBuffer;
    if (ReadFile(file, bytes, 4, &App.SignatureByteCount, NULL) &&
        App.SignatureByteCount == 4 && bytes[0] == CipherSignature[0] &&
        bytes[1] == CipherSignature[1] && bytes[2] == CipherSignature[2] &&
        bytes[3] == CipherSignature[3])
        App.SignatureResult = 1;
    CloseHandle(file);
    return App.SignatureResult;
}

int CipherFile(LPCSTR inName, LPCSTR outName, HWND owner)
{
    if (!FindInput(inName, owner))
        return 1;
    unsigned long long plainLength = FoundFileSize();
    // The ciphered length must still be a file length.
    if (plainLength > ~0ull - CipherHeaderSize) {
        EndSearch();
        ReportError(owner, OutcomeNotMapped);
        return 1;
    }
    unsigned long long outLength = plainLength + CipherHeaderSize;
    // Cipher overwrites its own ".xor", whatever is there.
    if (!OpenBothFiles(inName, outName, plainLength, outLength,
                       ReplaceAnyFile, owner))
        return 1;
    BeginLongWork(owner);

    // Drawn only now that both files are open, and put back on failure, so
    // that a failed operation leaves the generator where it was.
    DWORD savedSeed1 = App.Seed1, savedSeed2 = App.Seed2;
    App.FileKey = NextRandom();
    BYTE header[CipherHeaderSize];
    WriteCipherHeader(header, App.FileKey, App.MaskedOwnerKey);
    if (!TransformAndClose(true, EncipherBody, plainLength, 0, header,
                           CipherHeaderSize, App.FileKey)) {
        App.Seed1 = savedSeed1;
        App.Seed2 = savedSeed2;
        ReportUnfinished(owner);
        return 1;
    }
    ShowMessage(owner, OutcomeCiphered);
    ReleaseReplacedOutput();
    return 0;
}

int DecipherFile(LPCSTR inName, LPCSTR outName, HWND owner)
{
    if (!FindInput(inName, owner))
        return 1;
    unsigned long long cipheredLength = FoundFileSize();
    // A file no longer than its header has no body to give back.
    if (cipheredLength <= CipherHeaderSize) {
        SetLastError(ERROR_HANDLE_EOF);
        NoteFailure();
        EndSearch();
        ReportError(owner, OutcomeNotMapped);
        return 1;
    }
    unsigned long long outLength = cipheredLength - CipherHeaderSize;
    if (!OpenBothFiles(inName, outName, cipheredLength, outLength,
                       ReplaceNotedFile, owner))
        return 1;
    BeginLongWork(owner);

    const BYTE *header = ViewInputWindow(0, CipherHeaderSize);
    if (header != NULL)
        App.FileKey = ReadFileKey(header, App.MaskedOwnerKey);
    else
        NoteFailure();
    if (!TransformAndClose(header != NULL, DecipherBody, cipheredLength,
                           CipherHeaderSize, NULL, 0, App.FileKey)) {
        ReportUnfinished(owner);
        return 1;
    }
    ShowMessage(owner, OutcomeDeciphered);
    ReleaseReplacedOutput();
    return 0;
}
