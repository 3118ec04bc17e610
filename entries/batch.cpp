#include "batch.h"

#include "app/app_state.h"
#include "app/console.h"
#include "app/messages.h"
#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "cipher/output_names.h"
#include "keys/key_store.h"
#include "key_batch.h"
#include "replace_word.h"
#include "stream_batch.h"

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
    {TextKeyNotReplaced, BatchNotReplaced},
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

// The output that -o names in place of the input's own; false when it is
// not to be written. As in the window, the input's own .xor file is
// overwritten; -o may name any file, which is not replaced without the
// user's word.
bool TakeNamedOutput(bool ownName, LPCSTR question)
{
    LPCSTR named = App.CommandLine.OutputName;
    if (named[0] == '\0')
        return true;
    bool ownOutput = ownName && lstrcmpA(App.OutFileName, named) == 0;
    lstrcpyA(App.OutFileName, named);
    if (ownOutput || UserLetsReplace(named, question))
        return true;
    ReportError(NULL, TextNotReplaced);
    return false;
}

int CipherOne()
{
    if (IsStreamWork())
        return DoStreamOne(FALSE);
    bool ownName = TakeCipheredName();
    if (!ownName && App.CommandLine.OutputName[0] == '\0') {
        ReportError(NULL, TextNameTooLong);
        return BatchNameTooLong;
    }
    if (!TakeNamedOutput(ownName, TextAskReplaceOutput))
        return BatchNotReplaced;
    // As in the window, an existing output file is overwritten.
    return StatusOfLastOutcome(CipherFile(App.InFileName, App.OutFileName, NULL));
}

// As the window's Decipher, but with no chooser to ask for a name, and
// never replacing a file without --replace or a "y" on a terminal.
int DecipherOne(BOOL replace)
{
    if (IsStreamWork())
        return DoStreamOne(TRUE);
    if (CheckSignature(App.InFileName) != 1) {
        ReportError(NULL, TextWrongFormat);
        return BatchWrongFormat;
    }
    if (App.CommandLine.OutputName[0] != '\0') {
        if (!TakeNamedOutput(false, TextAskReplaceDeciphered))
            return BatchNotReplaced;
    } else if (!TakeDecipheredName()) {
        ReportError(NULL, TextNoDestinationName);
        return BatchNoDestination;
    } else if (!replace && !UserLetsReplace(App.OutFileName, TextAskReplaceDeciphered)) {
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
    LoadKeyState();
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

// --export-key and --import-key, with the key store as the files' work
// has it.
int DoKeyRequest(BOOL import, BOOL replace)
{
    BeginConsole();
    App.Console.Replace = replace;
    lstrcpyA(App.InFileName, App.CommandLine.KeyFileName);
    App.Instance = GetModuleHandleA(NULL);
    // No key is written out, nor one taken in over a store another
    // instance holds, without the installation's own.
    int status = BatchNotMapped;
    if (LoadKeyState())
        status = import ? ImportKeyFromFile() : ExportKeyToFile();
    SaveKeyState();
    App.InFileName[0] = '\0';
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
    case ExportKey:
    case ImportKey:
        return DoKeyRequest(request == ImportKey, replace);
    case OpenWindow:
    case UsageMistake:
        break;
    }
    char line[MAX_PATH + 256];
    UsageMistakeLine(line);
    Print(STD_ERROR_HANDLE, line);
    return BatchUsageMistake;
}
