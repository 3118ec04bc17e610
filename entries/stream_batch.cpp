#include "stream_batch.h"

#include "batch.h"
#include "replace_word.h"
#include "app/app_state.h"
#include "app/command_line.h"
#include "app/messages.h"
#include "app/texts.h"
#include "cipher/output_names.h"
#include "cipher/part_file.h"
#include "cipher/stream_cipher.h"

namespace {

// The output file of a stream named by -o: written into a part file beside
// it, which takes its name only once the stream is whole.
struct NamedOutput {
    LPCSTR name;
    HANDLE part;
    // A file was there, which the user let the stream replace; else the
    // output takes only a name that is still free.
    bool replaces;
    bool vanishes; // marked to go with a run killed before it is placed
};

bool IsTerminal(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
}

// Tells the stream's outcome and gives its status.
int TellStreamOutcome(StreamOutcome outcome, BOOL decipher)
{
    switch (outcome) {
    case StreamDone:
        return TellOutcome(decipher ? OutcomeDeciphered : OutcomeCiphered);
    case StreamNotXor:
        return TellOutcome(OutcomeWrongFormat);
    case StreamStopped:
        return TellOutcome(OutcomeStreamStopped);
    case StreamCutShort:
    case StreamNotRead:
    case StreamNotWritten:
        break;
    }
    return TellOutcome(OutcomeNotMapped);
}

HANDLE OpenInput()
{
    if (IsStreamName(App.InFileName))
        return GetStdHandle(STD_INPUT_HANDLE);
    return CreateFileA(App.InFileName, GENERIC_READ, FILE_SHARE_READ, NULL,
                       OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
}

// Puts a whole output in place, or takes a failed one away; false when a
// whole one could not be placed.
bool EndNamedOutput(NamedOutput &output, bool whole)
{
    return EndPartFile(output.part, output.vanishes, App.CommandLine.PartFileName,
                       output.name, output.replaces ? MOVEFILE_REPLACE_EXISTING : 0,
                       whole);
}

} // namespace

bool IsStreamWork()
{
    return IsStreamName(App.InFileName) || IsStreamName(App.CommandLine.OutputName);
}

int DoStreamOne(BOOL decipher)
{
    LPCSTR outName = App.CommandLine.OutputName;
    bool toStandardOutput = outName[0] == '\0' || IsStreamName(outName);
    if (toStandardOutput && !decipher && IsTerminal(GetStdHandle(STD_OUTPUT_HANDLE)))
        return TellOutcome(OutcomeCipheredToTerminal);
    NamedOutput named = {outName, INVALID_HANDLE_VALUE,
                         !toStandardOutput && FileExists(outName), false};
    if (!toStandardOutput &&
        !UserLetsReplace(outName, decipher ? TextAskReplaceDeciphered : TextAskReplaceOutput))
        return TellOutcome(OutcomeNotReplaced);
    HANDLE input = OpenInput();
    if (input == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        if (!missing)
            NoteFailure();
        return TellOutcome(missing ? OutcomeNoSuchFile : OutcomeNotMapped);
    }
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!toStandardOutput) {
        named.part = CreatePartFile(outName, App.CommandLine.PartFileName, 0, NULL);
        output = named.part;
    }
    StreamOutcome outcome = StreamNotWritten;
    if (output != INVALID_HANDLE_VALUE) {
        // A run killed meanwhile leaves no part behind.
        if (!toStandardOutput)
            named.vanishes = LetPartVanishAtClose(named.part);
        outcome = decipher ? DecipherStream(input, output) : CipherStream(input, output);
    }
    if (!IsStreamName(App.InFileName))
        CloseHandle(input);
    if (!toStandardOutput && output != INVALID_HANDLE_VALUE &&
        !EndNamedOutput(named, outcome == StreamDone) && outcome == StreamDone)
        outcome = StreamNotWritten;
    return TellStreamOutcome(outcome, decipher);
}
