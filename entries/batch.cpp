#include "batch.h"

#include "app/app_state.h"
#include "app/console.h"
#include "app/messages.h"
#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "cipher/output_names.h"
#include "keys/key_store.h"

namespace {

// The text each failure is told with, and its exit status.
struct FailureStatus {
    LPCSTR text;
    int status;
};
const FailureStatus FailureStatuses[] = {
    {TextNoSuchFile, BatchNoSuchFile},
    {TextWrongFormat, BatchWrongFormat},
    {TextNotMapped, BatchNotMapped},
    {TextNameTooLong, BatchNameTooLong},
    {TextNoDestinationName, BatchNoDestination},
    {TextNotReplaced, BatchNotReplaced},
    {TextWorkStopped, BatchStopped},
};

// The status of the file's outcome, by the text it was told with.
int StatusOfLastOutcome(int result)
{
    if (result == 0)
        return BatchDone;
    LPCSTR told = App.Console.LastReported;
    for (const FailureStatus &failure : FailureStatuses)
        if (told != NULL && lstrcmpA(told, failure.text) == 0)
            return failure.status;
    return BatchNotMapped;
}

// Runs in the signal's context, or on a thread of its own on Windows:
// it only notes the request, which the work reads between two steps.
BOOL WINAPI StopOnCtrlC(DWORD controlType)
{
    if (controlType != CTRL_C_EVENT)
        return FALSE;
    App.Console.StopAsked = 1;
    return TRUE;
}

int CipherOne()
{
    if (!TakeCipheredName()) {
        ReportError(NULL, TextNameTooLong);
        return BatchNameTooLong;
    }
    // As in the window, an existing output file is overwritten.
    return StatusOfLastOutcome(CipherFile(App.InFileName, App.OutFileName, NULL));
}

// As the window's Decipher, but with no chooser to ask for a name, and
// never replacing a file without --replace.
int DecipherOne(BOOL replace)
{
    if (CheckSignature(App.InFileName) != 1) {
        ReportError(NULL, TextWrongFormat);
        return BatchWrongFormat;
    }
    if (!TakeDecipheredName()) {
        ReportError(NULL, TextNoDestinationName);
        return BatchNoDestination;
    }
    if (!replace && FileExists(App.OutFileName)) {
        ReportError(NULL, TextNotReplaced);
        return BatchNotReplaced;
    }
    return StatusOfLastOutcome(DecipherFile(App.InFileName, App.OutFileName, NULL));
}

bool Print(DWORD which, LPCSTR text)
{
    DWORD written = 0;
    return WriteFile(GetStdHandle(which), text, (DWORD)lstrlenA(text), &written, NULL) &&
           written == (DWORD)lstrlenA(text);
}

int DoEachFile(BOOL decipher, BOOL replace, const char *files)
{
    BeginConsole();
    App.Console.Replace = replace;
    SetConsoleCtrlHandler(StopOnCtrlC, TRUE);
    // Without a key that a later run has too, every output would be lost:
    // no file is begun, and the user has heard why.
    if (!LoadKeyState(KeyMustBeKept))
        return BatchNoKey;
    App.Instance = GetModuleHandleA(NULL);
    int status = BatchDone;
    BOOL fits = TRUE;
    while (TakeNextFileName(&files, &fits)) {
        if (App.Console.StopAsked) {
            status = status == BatchDone ? BatchStopped : status;
            break;
        }
        int outcome = !fits ? BatchNameTooLong : decipher ? DecipherOne(replace) : CipherOne();
        if (!fits)
            TellConsole(TextNameTooLong);
        if (status == BatchDone)
            status = outcome;
    }
    App.InFileName[0] = '\0';
    SaveKeyState();
    return status;
}

} // namespace

int RunCommandLineRequest(CommandLineRequest request, BOOL replace, const char *files)
{
    switch (request) {
    case ShowUsage:
        return Print(STD_OUTPUT_HANDLE, TextUsage) ? BatchDone : BatchNotWritten;
    case ShowVersion:
        return Print(STD_OUTPUT_HANDLE, TextVersion) ? BatchDone : BatchNotWritten;
    case CipherFiles:
    case DecipherFiles:
        return DoEachFile(request == DecipherFiles, replace, files);
    case OpenWindow:
    case UsageMistake:
        break;
    }
    Print(STD_ERROR_HANDLE, TextUsage);
    return BatchUsageMistake;
}
