// The command-line splitter, on any line and on lines our Linux entry builds.
//
// Each input is used twice. As a raw line: whatever it holds, the name taken
// from it ends within MAX_PATH and nothing beside it in the state record is
// written. As arguments (the pieces between zero bytes, the first one being
// the program path): the line built from them by the Linux entry must give
// the last argument back exactly, or no name when it does not fit.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/command_line.h"
#include "posix_entry.h"
#include "fuzz/support/fuzz_support.h"

namespace {

const char Sentinel = '\x5A';

void FillWithSentinel(char *buffer)
{
    memset(buffer, Sentinel, MAX_PATH);
}

bool HoldsOnlySentinel(const char *buffer)
{
    for (DWORD i = 0; i < MAX_PATH; ++i)
        if (buffer[i] != Sentinel)
            return false;
    return true;
}

void SplitRawLine(const std::string &line)
{
    ResetAppState();
    FillWithSentinel(App.CurrentDirectoryText);
    FillWithSentinel(App.InFileName);
    FillWithSentinel(App.OutFileName);

    ReadCommandLine(line.c_str());

    Require(memchr(App.InFileName, '\0', MAX_PATH) != NULL,
            "the name read from the line is not ended within MAX_PATH");
    Require(HoldsOnlySentinel(App.CurrentDirectoryText) &&
                HoldsOnlySentinel(App.OutFileName),
            "reading the command line wrote beside the name");
}

void SetArguments(std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(NULL);
    SetCommandLineFromArguments((int)arguments.size(), argv.data());
}

void RoundTripArguments(const uint8_t *data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            arguments.emplace_back();
        else
            arguments.back() += (char)data[i];
    }

    // The line of the program path alone: what is left when the arguments
    // do not fit.
    std::vector<std::string> programOnly(1, arguments[0]);
    SetArguments(programOnly);
    std::string programLine = GetCommandLineA();

    SetArguments(arguments);
    std::string line = GetCommandLineA();
    bool argumentsKept = line != programLine || arguments.size() == 1;

    ResetAppState();
    BOOL fits = ReadCommandLine(line.c_str());
    bool lastTooLong = arguments.size() > 1 && argumentsKept &&
                       arguments.back().size() >= MAX_PATH;
    Require((fits == FALSE) == lastTooLong,
            "the line's reading told a fit name from a long one wrongly");

    std::string expected;
    if (arguments.size() > 1 && argumentsKept &&
        arguments.back().size() < MAX_PATH)
        expected = arguments.back();
    if (expected != App.InFileName) {
        fprintf(stderr, "line: [%s]\nexpected: [%s]\ngot: [%s]\n",
                line.c_str(), expected.c_str(), App.InFileName);
        Require(false, "the last argument did not come back through the line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A line ends at its first zero byte, as it would in the process.
    const char *text = (const char *)data;
    SplitRawLine(std::string(text, strnlen(text, size)));
    RoundTripArguments(data, size);
    return 0;
}
