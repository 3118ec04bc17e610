#include "console.h"

#include "app_state.h"
#include "percent_text.h"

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
