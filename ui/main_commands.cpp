#include "main_commands.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "cipher/file_pair.h"
#include "cipher/output_names.h"
#include "resources/resource_ids.h"
#include "file_dialogs.h"
#include "recent_documents.h"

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
        ReportError(window, OutcomeNameTooLong);
        return false;
    }
    if (SendDlgItemMessageA(window, IDC_MAIN_FILENAME, WM_GETTEXT, MAX_PATH,
                            (LPARAM)App.InFileName) == 0) {
        ReportError(window, OutcomeNoSourceName);
        return false;
    }
    return true;
}

void CipherNamedFile(HWND window)
{
    if (!ReadInFileName(window))
        return;
    if (!TakeCipheredName()) {
        ReportError(window, OutcomeNameTooLong);
        return;
    }
    // An existing output file is overwritten without a question.
    if (CipherFile(App.InFileName, App.OutFileName, window) == 0)
        AddToRecentDocuments(App.OutFileName);
}

// The name without ".xor" may be a file the user has changed since, or one
// that a wrong key would turn into garbage: it is replaced only when the
// user says so. The Save chooser asks the same for a name chosen there.
// The name is tried in place in InFileName, which is given back whole, so
// that a No leaves every name as it was. The file asked about is noted
// before the question: the one a Yes lets the decipher replace.
static bool MayReplaceDerivedOutput(HWND window, int inLength)
{
    char *suffix = App.InFileName + inLength - CipheredSuffixLength;
    suffix[0] = '\0';
    bool exists = FileExists(App.InFileName);
    if (exists)
        NoteOutputToReplace(App.InFileName);
    else
        ForgetOutputToReplace();
    suffix[0] = '.';
    if (!exists || AskYesNo(window, TextAskReplaceDeciphered) != IDNO)
        return true;
    ForgetOutputToReplace();
    return false;
}

// A file the Save chooser named has had its question there.
static bool AskForDecipheredName(HWND window)
{
    if (!AskForOutFile(window))
        return false;
    NoteOutputToReplace(App.OutFileName);
    return true;
}

void DecipherNamedFile(HWND window)
{
    if (!ReadInFileName(window))
        return;
    // Checked before anything else, so that a missing file has the wrong
    // format too; the reason under the text says that it is missing.
    if (CheckSignature(App.InFileName) != 1) {
        ReportError(window, OutcomeWrongFormat);
        return;
    }
    int length = lstrlenA(App.InFileName);
    if (EndsWithCipheredSuffix(App.InFileName, length) &&
        !MayReplaceDerivedOutput(window, length))
        return;
    if (!TakeDecipheredName() && !AskForDecipheredName(window)) {
        ReportError(window, OutcomeNoDestinationName);
        return;
    }
    if (DecipherFile(App.InFileName, App.OutFileName, window) == 0)
        AddToRecentDocuments(App.OutFileName);
}
