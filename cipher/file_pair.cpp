#include "file_pair.h"

#include "../app/app_state.h"
#include "../app/messages.h"
#include "../app/texts.h"

static const char PartSuffix[] = ".part";
static const char AsideSuffix[] = ".old";

// name followed by suffix, into a MAX_PATH buffer; false, with nothing
// written, when it would not fit.
static bool NameWithSuffix(char *into, LPCSTR name, const char *suffix)
{
    if (lstrlen(name) + lstrlen(suffix) >= MAX_PATH)
        return false;
    lstrcpy(into, name);
    lstrcat(into, suffix);
    return true;
}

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

static HANDLE CreatePartFile()
{
    return CreateFileA(App.Files.PartFileName, GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_WRITE, NULL, CREATE_NEW,
                       FILE_ATTRIBUTE_ARCHIVE, NULL);
}

// A part file that is already there was left by an operation that never
// ended; one that is still open somewhere cannot be deleted, and stays.
static bool CreatePart(LPCSTR outName)
{
    FilePair &files = App.Files;
    if (!NameWithSuffix(files.PartFileName, outName, PartSuffix))
        return false;
    files.PartFile = CreatePartFile();
    if (files.PartFile == INVALID_HANDLE_VALUE &&
        GetLastError() == ERROR_FILE_EXISTS &&
        DeleteFileA(files.PartFileName))
        files.PartFile = CreatePartFile();
    if (files.PartFile != INVALID_HANDLE_VALUE)
        return true;
    files.PartFile = NULL;
    files.PartFileName[0] = '\0';
    return false;
}

static bool GiveOutputItsLength()
{
    FilePair &files = App.Files;
    LONG high = (LONG)(DWORD)(files.OutputLength >> 32);
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(files.PartFile, (LONG)(DWORD)files.OutputLength,
                               &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return false;
    return SetEndOfFile(files.PartFile) != FALSE;
}

// A rename over an existing file makes the file system write the whole new
// file out first (ext4 does so to protect a replace by rename), which costs
// seconds for each GiB. So a previous output steps aside to a name of its
// own, the part takes the free name, and only then is the previous output
// deleted; it comes back when the part cannot take its name. Where the
// aside name is taken or does not fit, the part simply replaces the output.
// Nothing is flushed to the disk first: that would make every operation as
// slow as the disk, and the input, which the operation never changes,
// still holds everything a crash could take from the output.
static bool PlacePart()
{
    FilePair &files = App.Files;
    bool aside =
        NameWithSuffix(files.AsideFileName, files.OutputName, AsideSuffix) &&
        MoveFileExA(files.OutputName, files.AsideFileName, 0) != FALSE;
    if (!aside)
        return MoveFileExA(files.PartFileName, files.OutputName,
                           MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!MoveFileExA(files.PartFileName, files.OutputName, 0)) {
        MoveFileExA(files.AsideFileName, files.OutputName, 0);
        return false;
    }
    DeleteFileA(files.AsideFileName);
    return true;
}

// Releases every handle; puts the part file in place of the output when
// asked and nothing failed, and removes it otherwise. True once it is in
// place.
static bool ReleaseAll(bool placeOutput)
{
    FilePair &files = App.Files;
    bool clean = UnmapIfMapped(files.InputView);
    CloseIfOpen(files.InputMapping);
    CloseIfOpen(files.InputFile);
    clean = CloseChecked(files.PartFile) && clean;
    CloseIfOpen(files.HeldOutputFile);
    bool placed = placeOutput && clean && PlacePart();
    if (!placed && files.PartFileName[0] != '\0')
        DeleteFileA(files.PartFileName);
    files.PartFileName[0] = '\0';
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
    files.PartFile = NULL;
    files.PartFileName[0] = '\0';
    files.OutputName = outName;
    files.OutputLength =
        ((unsigned long long)outLengthHigh << 32) | outLengthLow;

    // An empty output cannot be what the user asked for: refuse it before
    // anything is touched.
    bool opened = files.OutputLength != 0 && OpenInput(inName) &&
                  HoldOutput(outName) && CreatePart(outName);
    if (!opened) {
        ReleaseAll(false);
        ReportError(owner, TextNotMapped);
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

int WriteOutput(const BYTE *bytes, DWORD count)
{
    FilePair &files = App.Files;
    files.WrittenCount = 0;
    if (!WriteFile(files.PartFile, bytes, count, &files.WrittenCount, NULL))
        return 1;
    return files.WrittenCount == count ? 0 : 1;
}

int CloseFilePair(bool outputWhole)
{
    return ReleaseAll(outputWhole && GiveOutputItsLength()) ? 0 : 1;
}
