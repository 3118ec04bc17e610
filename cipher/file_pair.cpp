#include "file_pair.h"

#include "../app/app_state.h"
#include "../app/messages.h"
#include "../app/texts.h"

static void CloseIfOpen(HANDLE &handle)
{
    if (handle != NULL && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = NULL;
}

static BOOL UnmapIfMapped(LPVOID &view)
{
    BOOL released = TRUE;
    if (view != NULL)
        released = UnmapViewOfFile(view);
    view = NULL;
    return released;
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
    if (files.InputMapping == NULL)
        return false;
    files.InputView = MapViewOfFile(files.InputMapping, FILE_MAP_READ, 0, 0, 0);
    return files.InputView != NULL;
}

static bool OpenOutput(LPCSTR outName)
{
    FilePair &files = App.Files;
    files.OutputFile = CreateFileA(outName, GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (files.OutputFile == INVALID_HANDLE_VALUE)
        return false;
    files.OutputMapping = CreateFileMappingA(
        files.OutputFile, NULL, PAGE_READWRITE, files.OutputLengthHigh,
        files.OutputLengthLow, NULL);
    if (files.OutputMapping == NULL)
        return false;
    files.OutputView = MapViewOfFile(files.OutputMapping, FILE_MAP_ALL_ACCESS,
                                     0, 0, 0);
    return files.OutputView != NULL;
}

// A mapping only ever grows its file, so an output that was longer is cut
// here, once its mapping is gone.
static void CutOutputToLength()
{
    FilePair &files = App.Files;
    LONG high = (LONG)files.OutputLengthHigh;
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(files.OutputFile, (LONG)files.OutputLengthLow,
                               &high, FILE_BEGIN);
    if (low != INVALID_SET_FILE_POINTER || GetLastError() == ERROR_SUCCESS)
        SetEndOfFile(files.OutputFile);
}

static void ReleaseAll()
{
    FilePair &files = App.Files;
    UnmapIfMapped(files.OutputView);
    CloseIfOpen(files.OutputMapping);
    CloseIfOpen(files.OutputFile);
    UnmapIfMapped(files.InputView);
    CloseIfOpen(files.InputMapping);
    CloseIfOpen(files.InputFile);
}

int OpenFilePair(LPCSTR inName, LPCSTR outName, DWORD outLengthHigh,
                 DWORD outLengthLow, HWND owner)
{
    FilePair &files = App.Files;
    files = FilePair();
    files.OutputLengthHigh = outLengthHigh;
    files.OutputLengthLow = outLengthLow;

    // A mapping of length 0 would take the whole existing output instead:
    // refuse it before the output is touched.
    bool opened = (outLengthHigh != 0 || outLengthLow != 0) &&
                  OpenInput(inName) && OpenOutput(outName);
    if (!opened) {
        ReleaseAll();
        ReportError(owner, TextNotMapped);
        return 1;
    }
    return 0;
}

int CloseFilePair()
{
    FilePair &files = App.Files;
    BOOL released = UnmapIfMapped(files.OutputView);
    CloseIfOpen(files.OutputMapping);
    if (files.OutputFile != NULL)
        CutOutputToLength();
    CloseIfOpen(files.OutputFile);
    released = UnmapIfMapped(files.InputView) && released;
    CloseIfOpen(files.InputMapping);
    CloseIfOpen(files.InputFile);
    return released ? 0 : 1;
}
