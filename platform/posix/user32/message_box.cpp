// MessageBoxA: the presentation shows the box and gives the answer.

#include "user32_presentation.h"

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption,
                                  UINT flags)
{
    return CurrentPresentation().messageBox(owner, text ? text : "",
                                            caption ? caption : "", flags);
}
