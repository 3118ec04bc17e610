#include "console.h"

#include "app_state.h"
#include "percent_text.h"
#include "texts.h"

static void Put(LPCSTR text)
{
    ConsoleState &console = App.Console;
    DWORD written = 0;
    WriteFile(console.ErrorOutput, text, (DWORD)lstrlenA(text), &written, NULL);
}

void BeginConsole()
{
    ConsoleState &console = App.Console;
    console.On = TRUE;
    console.ErrorOutput = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    console.ErrorIsTerminal = GetConsoleMode(console.ErrorOutput, &mode);
    console.ProgressLength = 0;
}

// "NAME: " into the line buffer; the name, at most MAX_PATH - 1
// characters, always fits.
static char *StartLine()
{
    char *line = App.Console.Line;
    lstrcpyA(line, App.InFileName[0] ? App.InFileName : "kestrine");
    lstrcatA(line, ": ");
    return line + lstrlenA(line);
}

void TellConsole(LPCSTR text)
{
    ClearConsoleProgress();
    const char *const end = App.Console.Line + sizeof App.Console.Line - 2;
    while (*text) {
        char *to = StartLine();
        while (*text && *text != '\r' && *text != '\n' && to < end)
            *to++ = *text++;
        *to++ = '\n';
        *to = '\0';
        Put(App.Console.Line);
        while (*text == '\r' || *text == '\n')
            ++text;
    }
}

void ShowConsoleProgress(DWORD percent)
{
    ConsoleState &console = App.Console;
    if (!console.ErrorIsTerminal)
        return;
    WritePercent(StartLine(), percent);
    DWORD length = (DWORD)lstrlenA(console.Line);
    // Blanks over what a longer line before left.
    Put("\r");
    Put(console.Line);
    // After 14 characters, a line of 12 is followed by two blanks.
    for (DWORD i = length; i < console.ProgressLength; ++i)
        Put(" ");
    console.ProgressLength = length;
}

void ClearConsoleProgress()
{
    ConsoleState &console = App.Console;
    if (console.ProgressLength == 0)
        return;
    Put("\r");
    for (DWORD i = 0; i < console.ProgressLength; ++i)
        Put(" ");
    Put("\r");
    console.ProgressLength = 0;
}

BOOL AskConsole(LPCSTR question)
{
    ConsoleState &console = App.Console;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!console.ErrorIsTerminal || !GetConsoleMode(input, &mode))
        return FALSE;
    ClearConsoleProgress();
    char *line = StartLine();
    lstrcpyA(line, question);
    Put(console.Line);
    Put(TextYesOrNo);
    char answer[16];
    DWORD read = 0;
    if (!ReadFile(input, answer, sizeof answer, &read, NULL) || read == 0) {
        Put("\n"); // the end of the input: no answer, and so no
        return FALSE;
    }
    BOOL yes = answer[0] == 'y' || answer[0] == 'Y';
    // The rest of a long answer, up to its line end, is no next answer.
    while (answer[read - 1] != '\n' && ReadFile(input, answer, sizeof answer, &read, NULL) &&
           read > 0) {
    }
    return yes;
}
