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

// The output itself is opened as it always was, and kept open while the
// part file is written, so that whatever refused it before still refuses
// it: another handle holding it, a read-only file, the input itself.
static bool HoldOutput(LPCSTR outName)
{
    FilePair &files = App.Files;
    files.HeldOutputFile = CreateFileA(outName, GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (files.HeldOutputFile != INVALID_HANDLE_VALUE)
        return true;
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
    files.PartFile = CreatePartFile(outName, files.PartFileName,
                                    FILE_SHARE_WRITE, model);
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

// The output about to be replaced, held by a handle that asks for no
// access and lets the rename take its name: once the name has gone, the
// system frees its blocks at the last close (an ext4 file of a GiB takes
// half a second to free, as long as writing the new one), which
// ReleaseReplacedOutput makes after the outcome has been told.
static void HoldReplacedOutput()
{
    FilePair &files = App.Files;
    files.ReplacedOutputFile = NULL;
    if (files.HeldOutputFile == NULL)
        return;
    files.ReplacedOutputFile = CreateFileA(
        files.OutputName, 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
        OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (files.ReplacedOutputFile == INVALID_HANDLE_VALUE)
        files.ReplacedOutputFile = NULL;
}

static bool PlaceOutput()
{
    FilePair &files = App.Files;
    if (PlacePartFile(files.PartFileName, files.OutputName, 0))
        return true;
    // Where a held file cannot be replaced (Windows, Wine), the old output
    // is let go first, and the rename frees it.
    if (files.ReplacedOutputFile == NULL)
        return false;
    CloseIfOpen(files.ReplacedOutputFile);
    return PlacePartFile(files.PartFileName, files.OutputName, 0) != FALSE;
}

// Releases every handle; puts the part file in place of the output when
// asked and nothing failed, and removes it otherwise. True once it is in
// place. A part marked to vanish is kept only to be placed; unkept, its
// close removes it, and its name, free from then on, is not touched again:
// a file there now is someone else's.
static bool ReleaseAll(bool placeOutput)
{
    FilePair &files = App.Files;
    bool clean = UnmapIfMapped(files.InputView);
    CloseIfOpen(files.InputMapping);
    CloseIfOpen(files.InputFile);
    bool named = !files.PartVanishes ||
                 (placeOutput && clean && KeepPartAtClose(files.PartFile));
    clean = CloseChecked(files.PartFile) && clean;
    if (placeOutput && clean)
        HoldReplacedOutput();
    CloseIfOpen(files.HeldOutputFile);
    bool placed = placeOutput && clean && named && PlaceOutput();
    if (!placed)
        CloseIfOpen(files.ReplacedOutputFile);
    if (!placed && named && files.PartFileName[0] != '\0')
        DeleteFileA(files.PartFileName);
    files.PartFileName[0] = '\0';
    files.PartVanishes = false;
    return placed;
}

int OpenFilePair(LPCSTR inName, LPCSTR outName, DWORD outLengthHigh,
                 DWORD outLengthLow, HWND owner)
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
    files.OutputName = outName;
    files.OutputLength =
        ((unsigned long long)outLengthHigh << 32) | outLengthLow;

    // A name no file can have is refused before anything is touched.
    if (!FileNameFits(outName)) {
        ReportError(owner, TextNameTooLong);
        return 1;
    }
    // An empty output cannot be what the user asked for: refuse it before
    // anything is touched.
    bool opened = files.OutputLength != 0 && OpenInput(inName) &&
                  HoldOutput(outName) && CreatePart(outName) &&
                  AllocatePartBlocks();
    if (!opened) {
        ReleaseAll(false);
        ReportError(owner, files.TooLargeForDrive ? TextTooLargeForDrive
                                                  : TextNotMapped);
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
    if (!WriteFile(App.Files.PartFile, bytes, count, &written, &at))
        return 1;
    return written == count ? 0 : 1;
}

int ReadInputAt(BYTE *bytes, DWORD count, unsigned long long offset,
                OVERLAPPED &at, DWORD &read)
{
    PositionAt(at, offset);
    read = 0;
    if (!ReadFile(App.Files.InputFile, bytes, count, &read, &at))
        return 1;
    return read == count ? 0 : 1;
}

void ReleaseReplacedOutput()
{
    CloseIfOpen(App.Files.ReplacedOutputFile);
}

int CloseFilePair(bool outputWhole)
{
    return ReleaseAll(outputWhole && GiveOutputItsLength()) ? 0 : 1;
}
