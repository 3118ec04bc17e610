// kestrine.exe is a program of windows alone: it has no command line, so
// nothing turns its console on (App.Console.On), and these take the place
// of the standard error's routines without calling any console of
// Windows.
#include "app/console.h"

void TellConsole(LPCSTR)
{
}

void ShowConsoleProgress(DWORD)
{
}

void ClearConsoleProgress()
{
}

BOOL AskConsole(LPCSTR)
{
    return FALSE;
}
