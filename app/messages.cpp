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

// Work given on the command line tells its outcomes on the standard error.
void ReportError(HWND owner, LPCSTR text)
{
    if (App.Console.On) {
        TellConsole(text);
        return;
    }
    DrawAttentionIfUnseen(owner);
    MessageBoxA(owner, text, AppCaption, MB_ICONWARNING);
}

void ShowMessage(HWND owner, LPCSTR text)
{
    if (App.Console.On) {
        TellConsole(text);
        return;
    }
    DrawAttentionIfUnseen(owner);
    MessageBoxA(owner, text, AppCaption, MB_ICONINFORMATION);
}

// On the command line the one consent a user can give is --replace: a
// question is told, and answered Yes with it, No without it.
int AskYesNo(HWND owner, LPCSTR text)
{
    if (App.Console.On) {
        TellConsole(text);
        return App.Console.Replace ? IDYES : IDNO;
    }
    return MessageBoxA(owner, text, AppCaption, MB_ICONQUESTION | MB_YESNO);
}
