#include "file_dialogs.h"

#include "app/app_state.h"
#include "app/texts.h"

#define FileFilter "All files (*.*)\0*.*\0Ciphered files (*.xor)\0*.xor\0\0"

// The size of the original OPENFILENAMEA, which every Windows version
// accepts; the Windows headers may declare a longer record.
const DWORD FileDialogRecordSize = 76;

const DWORD InFileFlags =
    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
const DWORD OutFileFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

static_assert(InFileFlags == 0x1804 && OutFileFlags == 6,
              "the choosers keep their flags");

// The record is cleared each time: the choosers write into it.
static void FillFileDialogRequest(HWND owner, LPSTR name, LPCSTR title,
                                  DWORD flags)
{
    App.FileDialogRequest = OPENFILENAMEA();
    App.FileDialogRequest.lStructSize = FileDialogRecordSize;
    App.FileDialogRequest.hwndOwner = owner;
    App.FileDialogRequest.lpstrFilter = FileFilter;
    App.FileDialogRequest.nFilterIndex = 1;
    App.FileDialogRequest.lpstrFile = name;
    App.FileDialogRequest.nMaxFile = MAX_PATH;
    App.FileDialogRequest.lpstrTitle = title;
    App.FileDialogRequest.Flags = flags;
}

bool AskForInFile(HWND owner)
{
    FillFileDialogRequest(owner, App.InFileName, InFileTitle, InFileFlags);
    return GetOpenFileNameA(&App.FileDialogRequest) != FALSE;
}

bool AskForOutFile(HWND owner)
{
    FillFileDialogRequest(owner, App.OutFileName, OutFileTitle, OutFileFlags);
    return GetSaveFileNameA(&App.FileDialogRequest) != FALSE;
}
