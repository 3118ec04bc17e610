#include "batch.h"

#include "app/app_state.h"
#include "app/console.h"
#include "app/messages.h"
#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "cipher/file_pair.h"
#include "cipher/output_names.h"
#include "keys/key_store.h"
#include "key_batch.h"
#include "replace_word.h"
#include "stream_batch.h"

namespace {

// The status of the file's outcome: that of the failure it reported.
int StatusOfLastOutcome(int result)
{
    return result == 0 ? BatchDone : OutcomeExitStatus(App.Console.LastOutcome);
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

// Tells a refusal before any work, and gives its status.
int Refuse(Outcome outcome)
{
    ReportError(NULL, outcome);
    return OutcomeExitStatus(outcome);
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
    return ownOutput || UserLetsReplace(named, question);
}

int CipherOne()
{
    if (IsStreamWork())
        return DoStreamOne(FALSE);
    bool ownName = TakeCipheredName();
    if (!ownName && App.CommandLine.OutputName[0] == '\0')
        return Refuse(OutcomeNameTooLong);
    if (!TakeNamedOutput(ownName, TextAskReplaceOutput))
        return Refuse(OutcomeNotReplaced);
    // As in the window, an existing output file is overwritten.
    return StatusOfLastOutcome(CipherFile(App.InFileName, App.OutFileName, NULL));
}

// As the window's Decipher, but with no chooser to ask for a name; the
// question whether to replace a file there already is answered by
// --replace or a "y" on a terminal (AskYesNo). A missing file is told as
// missing, not as one of the wrong format.
int DecipherOne()
{
    if (IsStreamWork())
        return DoStreamOne(TRUE);
    if (CheckSignature(App.InFileName) != 1) {
        DWORD error = NotedFailure();
        bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return Refuse(missing ? OutcomeNoSuchFile : OutcomeWrongFormat);
    }
    if (App.CommandLine.OutputName[0] != '\0') {
        if (!TakeNamedOutput(false, TextAskReplaceDeciphered))
            return Refuse(OutcomeNotReplaced);
    } else if (!TakeDecipheredName()) {
        return Refuse(OutcomeNoDestinationName);
    } else if (!UserLetsReplace(App.OutFileName, TextAskReplaceDeciphered)) {
        return Refuse(OutcomeNotReplaced);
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
        // A failure told without an outcome would otherwise take the
        // previous file's.
        App.Console.LastOutcome = OutcomeNotMapped;
        int outcome = !fits      ? Refuse(OutcomeNameTooLong)
                      : decipher ? DecipherOne()
                                 : CipherOne();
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
    // instance holds, without the installation's own; a key taken in is
    // one the store keeps. A key that lives in memory only may be written
    // out: that is how it gets kept.
    if (!LoadKeyState(import ? KeyMustBeKept : KeyMayLiveInMemory))
        return BatchNoKey;
    int status = import ? ImportKeyFromFile() : ExportKeyToFile();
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
