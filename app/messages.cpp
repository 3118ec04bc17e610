#include "messages.h"

#include "app_state.h"
#include "console.h"
#include "long_work.h"
#include "texts.h"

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
