#include "main_commands.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "resources/resource_ids.h"
#include "file_dialogs.h"

#define CipheredSuffix ".xor"
const int CipheredSuffixLength = 4;

// The longest input whose name plus ".xor" still fits a name buffer.
const int LongestCipherInput = MAX_PATH - 1 - CipheredSuffixLength;

void OpenInFile(HWND window)
{
    if (AskForInFile(window))
        SendDlgItemMessageA(window, IDC_MAIN_FILENAME, WM_SETTEXT, 0,
                            (LPARAM)App.InFileName);
}

// Reads the field into InFileName. A name too long for the buffer is
// refused rather than read cut short, which could name another file.
static bool ReadInFileName(HWND window)
{
    LRESULT length = SendDlgItemMessageA(window, IDC_MAIN_FILENAME,
                                         WM_GETTEXTLENGTH, 0, 0);
    if (length >= MAX_PATH) {
        ReportError(window, TextNameTooLong);
        return false;
    }
    if (SendDlgItemMessageA(window, IDC_MAIN_FILENAME, WM_GETTEXT, MAX_PATH,
                            (LPARAM)App.InFileName) == 0) {
        ReportError(window, TextNoSourceName);
        return false;
    }
    return true;
}

bool TakeCipheredName()
{
    if (lstrlenA(App.InFileName) > LongestCipherInput)
        return false;
    lstrcpyA(App.OutFileName, App.InFileName);
    lstrcatA(App.OutFileName, CipheredSuffix);
    return true;
}

void CipherNamedFile(HWND window)
{
    if (!ReadInFileName(window))
        return;
    if (!TakeCipheredName()) {
        ReportError(window, TextNameTooLong);
        return;
    }
    // An existing output file is overwritten without a question.
    CipherFile(App.InFileName, App.OutFileName, window);
}

// Compared byte for byte: ".XOR" is not the program's own ending.
static bool EndsWithCipheredSuffix(LPCSTR name, int length)
{
    if (length < CipheredSuffixLength)
        return false;
    LPCSTR end = name + length - CipheredSuffixLength;
    return end[0] == '.' && end[1] == 'x' && end[2] == 'o' && end[3] == 'r';
}

bool FileExists(LPCSTR name)
{
    App.SearchHandle = FindFirstFileA(name, &App.SearchRecord);
    if (App.SearchHandle == INVALID_HANDLE_VALUE) {
        App.SearchHandle = NULL;
        return false;
    }
    FindClose(App.SearchHandle);
    App.SearchHandle = NULL;
    return (App.SearchRecord.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The name without ".xor" may be a file the user has changed since, or one
// that a wrong key would turn into garbage: it is replaced only when the
// user says so. The Save chooser asks the same for a name chosen there.
// The name is tried in place in InFileName, which is given back whole, so
// that a No leaves every name as it was.
static bool MayReplaceDerivedOutput(HWND window, int inLength)
{
    char *suffix = App.InFileName + inLength - CipheredSuffixLength;
    suffix[0] = '\0';
    bool exists = FileExists(App.InFileName);
    suffix[0] = '.';
    return !exists || AskYesNo(window, TextAskReplaceDeciphered) != IDNO;
}

bool TakeDecipheredName()
{
    int length = lstrlenA(App.InFileName);
    if (!EndsWithCipheredSuffix(App.InFileName, length))
        return false;
    lstrcpyA(App.OutFileName, App.InFileName);
    App.OutFileName[length - CipheredSuffixLength] = '\0';
    return true;
}

void DecipherNamedFile(HWND window)
{
    if (!ReadInFileName(window))
        return;
    // Checked before anything else, so that a missing file has the wrong
    // format too.
    if (CheckSignature(App.InFileName) != 1) {
        ReportError(window, TextWrongFormat);
        return;
    }
    int length = lstrlenA(App.InFileName);
    if (EndsWithCipheredSuffix(App.InFileName, length) &&
        !MayReplaceDerivedOutput(window, length))
        return;
    if (!TakeDecipheredName() && !AskForOutFile(window)) {
        ReportError(window, TextNoDestinationName);
        return;
    }
    DecipherFile(App.InFileName, App.OutFileName, window);
}
