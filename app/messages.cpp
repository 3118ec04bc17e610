#include "messages.h"

#include "app_state.h"
#include "console.h"
#include "texts.h"

// Called as the outcome of long work is told, in a box owned by owner: when
// the work ended while another window was active, flashes owner until the
// user comes back to it.
static void DrawAttentionIfUnseen(HWND owner)
{
    LongWorkState &work = App.LongWork;
    if (owner == NULL || work.UnseenOwner != owner)
        return;
    work.UnseenOwner = NULL;
    // Until the user comes back to the window: the desktop's own way of
    // saying that something there waits for them.
    FLASHWINFO flash = {sizeof flash, owner, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
}

// The outcome's text, and for a failure of the system its reason on a
// second line, in the system's own words (in the user's language on
// Windows). A reason the system has no words for is left out.
static LPCSTR TextWithReason(Outcome outcome)
{
    LPCSTR text = OutcomeText(outcome);
    DWORD error = (DWORD)InterlockedExchange(&App.FailureError, 0);
    if (!OutcomeTellsReason(outcome) || error == ERROR_SUCCESS)
        return text;
    char *told = App.OutcomeText;
    const DWORD lineEnd = 2;
    DWORD length = (DWORD)lstrlenA(text);
    if (length + lineEnd + 1 >= sizeof App.OutcomeText)
        return text;
    lstrcpyA(told, text);
    lstrcatA(told, "\r\n");
    char *reason = told + length + lineEnd;
    DWORD room = (DWORD)(sizeof App.OutcomeText - length - lineEnd);
    DWORD written = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   NULL, error, 0, reason, room, NULL);
    // Windows ends its texts with a line end of their own.
    while (written > 0 && (reason[written - 1] == '\n' ||
                           reason[written - 1] == '\r' ||
                           reason[written - 1] == ' '))
        reason[--written] = '\0';
    return written > 0 ? told : text;
}

// Work given on the command line tells its outcomes on the standard error.
static void Tell(HWND owner, Outcome outcome, UINT icon)
{
    LPCSTR text = TextWithReason(outcome);
    if (App.Console.On) {
        App.Console.LastOutcome = outcome;
        if (!(App.CommandLine.Quiet && OutcomeIsSuccess(outcome)))
            TellConsole(text);
        return;
    }
    DrawAttentionIfUnseen(owner);
    MessageBoxA(owner, text, AppCaption, icon);
}

void ReportError(HWND owner, Outcome outcome)
{
    Tell(owner, outcome, MB_ICONWARNING);
}

void ShowMessage(HWND owner, Outcome outcome)
{
    Tell(owner, outcome, MB_ICONINFORMATION);
}

// On the command line the one consent a user can give is --replace, or
// a "y" to the question on a terminal; without either the answer is No,
// and the outcome that follows is told instead.
int AskYesNo(HWND owner, LPCSTR text)
{
    if (App.Console.On)
        return App.Console.Replace || AskConsole(text) ? IDYES : IDNO;
    return MessageBoxA(owner, text, AppCaption, MB_ICONQUESTION | MB_YESNO);
}

int TellOutcome(Outcome outcome)
{
    if (OutcomeExitStatus(outcome) == BatchDone)
        ShowMessage(NULL, outcome);
    else
        ReportError(NULL, outcome);
    return OutcomeExitStatus(outcome);
}

void NoteFailure()
{
    DWORD error = GetLastError();
    if (error != ERROR_SUCCESS)
        InterlockedCompareExchange(&App.FailureError, (LONG)error, 0);
}

DWORD NotedFailure()
{
    return (DWORD)App.FailureError;
}
