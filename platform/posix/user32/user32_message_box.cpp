// MessageBoxA: the presentation shows the box and gives the answer.

#include "user32_attention.h"
#include "user32_input.h"
#include "user32_presentation.h"

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption,
                                  UINT flags)
{
    user32::NotifyIfUnseen(owner, caption ? caption : "", text ? text : "");
    int answer = CurrentPresentation().messageBox(
        owner, text ? text : "", caption ? caption : "", flags);
    // As after a modal window, the owner's focus is where it was.
    if (owner != NULL)
        user32::GiveBackFocus(owner);
    return answer;
}
