#include "file_pair.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "app/texts.h"
#include "part_file.h"

static void CloseIfOpen(HANDLE &handle)
{
    if (handle != NULL && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = NULL;
}

// False when the handle's last writes could not be finished.
static bool CloseChecked(HANDLE &handle)
{
    BOOL closed = TRUE;
    if (handle != NULL && handle != INVALID_HANDLE_VALUE)
        closed = CloseHandle(handle);
    handle = NULL;
    return closed != FALSE;
}

static bool UnmapIfMapped(LPVOID &view)
{
    BOOL released = TRUE;
    if (view != NULL)
        released = UnmapViewOfFile(view);
    view = NULL;
    return released != FALSE;
}

static bool OpenInput(LPCSTR inName)
{
    FilePair &files = App.Files;
    files.InputFile = CreateFileA(inName, GENERIC_READ, FILE_SHARE_READ, NULL,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (files.InputFile == INVALID_HANDLE_VALUE)
        return false;
    files.InputMapping = CreateFileMappingA(files.InputFile, NULL,
                                            PAGE_READONLY, 0, 0, NULL);
    return files.InputMapping != NULL;
}

// The file a handle has open, told from every other.
static bool IdentityOf(HANDLE file, FileIdentity &identity)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return false;
    identity.Volume = info.dwVolumeSerialNumber;
    identity.IndexHigh = info.nFileIndexHigh;
    identity.IndexLow = info.nFileIndexLow;
    return true;
}

// A handle that asks for no access and lets every other handle do
// anything with the file, the rename that takes its name included; NULL
// when no file has that name.
static HANDLE OpenForItsIdentity(LPCSTR name)
{
    HANDLE file = CreateFileA(
        name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
        OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    return file == INVALID_HANDLE_VALUE ? NULL : file;
}

bool NoteOutputToReplace(LPCSTR name)
{
    FilePair &files = App.Files;
    HANDLE file = OpenForItsIdentity(name);
    files.OutputToReplaceNoted =
        file != NULL && IdentityOf(file, files.OutputToReplace);
    CloseIfOpen(file);
    return files.OutputToReplaceNoted;
}

void ForgetOutputToReplace()
{
    App.Files.OutputToReplaceNoted = false;
}

// Whether the file a handle has open may be replaced: any file, or the
// very one the user said yes to.
static bool MayReplace(HANDLE file)
{
    const FilePair &files = App.Files;
    if (files.ReplacesAnyOutput)
        return true;
    FileIdentity identity;
    const FileIdentity &noted = files.OutputToReplace;
    return file != NULL && files.OutputToReplaceNoted &&
           IdentityOf(file, identity) && identity.Volume == noted.Volume &&
           identity.IndexHigh == noted.IndexHigh &&
           identity.IndexLow == noted.IndexLow;
}

// The output itself is opened as it always was, and kept open while the
// part file is written, so that whatever refused it before still refuses
// it: another handle holding it, a read-only file, the input itself; and a
// file that the user has not said may be replaced.
static bool HoldOutput(LPCSTR outName)
{
    FilePair &files = App.Files;
    files.HeldOutputFile = CreateFileA(outName, GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (files.HeldOutputFile != INVALID_HANDLE_VALUE) {
        files.NotReplaced = !MayReplace(files.HeldOutputFile);
        return !files.NotReplaced;
    }
    files.HeldOutputFile = NULL;
    return GetLastError() == ERROR_FILE_NOT_FOUND;
}

// A template file gives the part its attributes, read-only among them;
// a new output must stay writable, or the next cipher of a read-only file
// could not replace it.
static bool MakeWritableByOwner(HANDLE file)
{
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic,
                                      sizeof basic))
        return false;
    if ((basic.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0)
        return true;
    // Times of zero are left as they are.
    basic.CreationTime.QuadPart = 0;
    basic.LastAccessTime.QuadPart = 0;
    basic.LastWriteTime.QuadPart = 0;
    basic.ChangeTime.QuadPart = 0;
    basic.FileAttributes &= ~(DWORD)FILE_ATTRIBUTE_READONLY;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic,
                                      sizeof basic) != FALSE;
}

// The part takes the permission bits of the output it replaces, or of the
// input for a new output, as a copy would; a new output is always writable
// by its owner.
static bool CreatePart(LPCSTR outName)
{
    FilePair &files = App.Files;
    HANDLE model = files.HeldOutputFile != NULL ? files.HeldOutputFile
                                                : files.InputFile;
    // Shared for deleting, so that the part can be renamed while it is
    // still open.
    files.PartFile = CreatePartFile(outName, files.PartFileName,
                                    FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    model);
    if (files.PartFile == INVALID_HANDLE_VALUE) {
        files.PartFile = NULL;
        return false;
    }
    files.PartVanishes = LetPartVanishAtClose(files.PartFile);
    return model == files.HeldOutputFile || MakeWritableByOwner(files.PartFile);
}

static bool MovePartPointer(unsigned long long offset)
{
    LONG high = (LONG)(DWORD)(offset >> 32);
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(App.Files.PartFile, (LONG)(DWORD)offset, &high,
                               FILE_BEGIN);
    return low != INVALID_SET_FILE_POINTER || GetLastError() == ERROR_SUCCESS;
}

static unsigned long long PartLength()
{
    DWORD high = 0;
    DWORD low = GetFileSize(App.Files.PartFile, &high);
    return ((unsigned long long)high << 32) | low;
}

// A file system that refuses every change of length (fusefat, even to the
// length the file has) is never asked for one the part already has: a part
// written to its end has its length.
static bool GiveOutputItsLength()
{
    if (PartLength() == App.Files.OutputLength)
        return true;
    return MovePartPointer(App.Files.OutputLength) &&
           SetEndOfFile(App.Files.PartFile) != FALSE;
}

// A length the file system refused as more than a file of it can hold
// (FAT's 4 GiB), or, past 4 GiB, as more than the drive holds, however it
// says so: the work could only fail at its end.
static bool PartTooLargeForDrive()
{
    DWORD error = GetLastError();
    return error == ERROR_FILE_TOO_LARGE ||
           (error == ERROR_DISK_FULL && App.Files.OutputLength > 0xFFFFFFFFull);
}

// A part whose blocks are all allocated before it is written is filled in
// place: the file system neither reserves blocks write by write nor, when
// the part replaces an older output, writes the whole part out first to
// allocate them (ext4's delayed allocation does both). Windows grants the
// call only with a right this program never asks for, since there the
// blocks would show what the disk held before; refused, the part starts
// empty as it always did. Either way it is written from its start. A
// length refused for another reason leaves the part as it was created,
// empty, and asks no more.
static bool AllocatePartBlocks()
{
    FilePair &files = App.Files;
    if (!GiveOutputItsLength()) {
        files.TooLargeForDrive = PartTooLargeForDrive();
        if (files.TooLargeForDrive)
            return false;
    } else if (!SetFileValidData(files.PartFile,
                                 (LONGLONG)files.OutputLength)) {
        MovePartPointer(0);
        SetEndOfFile(files.PartFile);
    }
    return MovePartPointer(0);
}

// The file at the output's name now, about to be replaced, held by a
// handle that lets the rename take its name: once the name has gone, the
// system frees its blocks at the last close (an ext4 file of a GiB takes
// half a second to free, as long as writing the new one), which
// ReleaseReplacedOutput makes after the outcome has been told.
static void HoldReplacedOutput()
{
    FilePair &files = App.Files;
    CloseIfOpen(files.ReplacedOutputFile);
    files.ReplacedOutputFile = OpenForItsIdentity(files.OutputName);
}

// A name taken by a file refuses a rename that may not replace it.
static bool NameWasTaken()
{
    DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

static bool ReplaceOutput()
{
    FilePair &files = App.Files;
    if (PlacePartFile(files.PartFileName, files.OutputName,
                      MOVEFILE_REPLACE_EXISTING))
        return true;
    // Where a held file cannot be replaced (Windows, Wine), the old output
    // is let go first, and the rename frees it.
    if (files.ReplacedOutputFile == NULL)
        return false;
    CloseIfOpen(files.ReplacedOutputFile);
    return PlacePartFile(files.PartFileName, files.OutputName,
                         MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// Gives the part, whole and still open, the output's name in one step: a
// name that is free by a move that may not replace, so that a file put
// there meanwhile is never lost; a file there by a rename over it, once
// it is one that may be replaced. A name taken by another file is told
// as not replaced.
static bool PlacePart()
{
    FilePair &files = App.Files;
    HoldReplacedOutput();
    CloseIfOpen(files.HeldOutputFile);
    if (files.ReplacedOutputFile == NULL) {
        if (PlacePartFile(files.PartFileName, files.OutputName, 0))
            return true;
        files.NotReplaced = NameWasTaken() && !files.ReplacesAnyOutput;
        if (!NameWasTaken() || files.NotReplaced)
            return false;
        // A cipher's own ".xor", put there meanwhile.
        HoldReplacedOutput();
    }
    if (!MayReplace(files.ReplacedOutputFile)) {
        files.NotReplaced = true;
        return false;
    }
    return ReplaceOutput();
}

// Takes the part's mark back only to place it; on Linux the part stays
// unnamed until the move names it. A part that is not placed is marked
// again, so that its close removes it.
static bool PlaceOutput()
{
    FilePair &files = App.Files;
    if (files.PartVanishes) {
        if (!KeepPartAtClose(files.PartFile))
            return false;
        files.PartVanishes = false;
    }
    if (PlacePart())
        return true;
    files.PartVanishes = LetPartVanishAtClose(files.PartFile);
    return false;
}

// Releases every handle; puts the part file in place of the output when
// asked and nothing failed, and removes it otherwise. True once it is in
// place. The part is placed while it is still open, so that where it has
// no name (Linux) it takes none but the output's. A part marked to vanish
// is removed by its close, and its name, free from then on, is not
// touched again: a file there now is someone else's.
static bool ReleaseAll(bool placeOutput)
{
    FilePair &files = App.Files;
    bool clean = UnmapIfMapped(files.InputView);
    CloseIfOpen(files.InputMapping);
    CloseIfOpen(files.InputFile);
    bool placed = placeOutput && clean && PlaceOutput();
    CloseIfOpen(files.HeldOutputFile);
    if (!placed)
        CloseIfOpen(files.ReplacedOutputFile);
    // Closed once placed, the part can only have finished its writes.
    bool closed = CloseChecked(files.PartFile);
    if (!placed && !files.PartVanishes && files.PartFileName[0] != '\0')
        DeleteFileA(files.PartFileName);
    files.PartFileName[0] = '\0';
    files.PartVanishes = false;
    files.OutputToReplaceNoted = false;
    return placed && closed;
}

int OpenFilePair(LPCSTR inName, LPCSTR outName, DWORD outLengthHigh,
                 DWORD outLengthLow, OutputReplacing replacing, HWND owner)
{
    FilePair &files = App.Files;
    files.InputFile = NULL;
    files.InputMapping = NULL;
    files.InputView = NULL;
    files.HeldOutputFile = NULL;
    files.ReplacedOutputFile = NULL;
    files.PartFile = NULL;
    files.PartFileName[0] = '\0';
    files.PartVanishes = false;
    files.TooLargeForDrive = false;
    files.ReplacesAnyOutput = replacing == ReplaceAnyFile;
    files.NotReplaced = false;
    files.OutputName = outName;
    files.OutputLength =
        ((unsigned long long)outLengthHigh << 32) | outLengthLow;

    // A name no file can have is refused before anything is touched.
    if (!FileNameFits(outName)) {
        files.OutputToReplaceNoted = false;
        ReportError(owner, OutcomeNameTooLong);
        return 1;
    }
    // An empty output cannot be what the user asked for: refuse it before
    // anything is touched.
    bool opened = files.OutputLength != 0 && OpenInput(inName) &&
                  HoldOutput(outName) && CreatePart(outName) &&
                  AllocatePartBlocks();
    if (!opened) {
        NoteFailure();
        ReleaseAll(false);
        ReportError(owner, files.NotReplaced        ? OutcomeNotReplaced
                           : files.TooLargeForDrive ? OutcomeTooLargeForDrive
                                                    : OutcomeNotMapped);
        return 1;
    }
    return 0;
}

const BYTE *ViewInputWindow(unsigned long long offset, DWORD length)
{
    FilePair &files = App.Files;
    if (!UnmapIfMapped(files.InputView))
        return NULL;
    files.InputView = MapViewOfFile(files.InputMapping, FILE_MAP_READ,
                                    (DWORD)(offset >> 32), (DWORD)offset,
                                    length);
    return (const BYTE *)files.InputView;
}

// A transfer at an offset of a file opened for synchronous work: Windows
// then moves the bytes there before it returns.
static void PositionAt(OVERLAPPED &at, unsigned long long offset)
{
    at.Internal = 0;
    at.InternalHigh = 0;
    at.Offset = (DWORD)offset;
    at.OffsetHigh = (DWORD)(offset >> 32);
    at.hEvent = NULL;
}

int WriteOutputAt(const BYTE *bytes, DWORD count, unsigned long long offset,
                  OVERLAPPED &at, DWORD &written)
{
    PositionAt(at, offset);
    written = 0;
    if (!WriteFile(App.Files.PartFile, bytes, count, &written, &at)) {
        NoteFailure();
        return 1;
    }
    // Windows writes short only onto a full drive.
    if (written == count)
        return 0;
    SetLastError(ERROR_HANDLE_DISK_FULL);
    NoteFailure();
    return 1;
}

int ReadInputAt(BYTE *bytes, DWORD count, unsigned long long offset,
                OVERLAPPED &at, DWORD &read)
{
    PositionAt(at, offset);
    read = 0;
    if (!ReadFile(App.Files.InputFile, bytes, count, &read, &at)) {
        NoteFailure();
        return 1;
    }
    if (read == count)
        return 0;
    SetLastError(ERROR_HANDLE_EOF);
    NoteFailure();
    return 1;
}

void ReleaseReplacedOutput()
{
    CloseIfOpen(App.Files.ReplacedOutputFile);
}

int CloseFilePair(bool outputWhole)
{
    return ReleaseAll(outputWhole && GiveOutputItsLength()) ? 0 : 1;
}
