#include "messages.h"

#include "texts.h"

void ReportError(HWND owner, LPCSTR text)
{
    MessageBoxA(owner, text, AppCaption, MB_ICONWARNING);
}

void ShowMessage(HWND owner, LPCSTR text)
{
    MessageBoxA(owner, text, AppCaption, MB_ICONINFORMATION);
}

int AskYesNo(HWND owner, LPCSTR text)
{
    return MessageBoxA(owner, text, AppCaption, MB_ICONQUESTION | MB_YESNO);
}
