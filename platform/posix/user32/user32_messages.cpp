// Messages the program sends to its windows and their controls, answered by
// the dialog manager as the Windows controls answer them.

#include "user32_presentation.h"
#include "user32_windows.h"

namespace {

// WM_GETTEXT: at most size - 1 characters and a zero; the count copied.
LRESULT CopyText(const std::string &text, WPARAM size, LPARAM buffer)
{
    if (size == 0 || buffer == 0)
        return 0;
    size_t count = text.size() < size - 1 ? text.size() : size - 1;
    char *to = (char *)buffer;
    text.copy(to, count);
    to[count] = '\0';
    return (LRESULT)count;
}

// The messages that read or replace a window's or a control's text.
bool TextMessage(std::string &text, UINT message, WPARAM wParam,
                 LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_GETTEXT:
        result = CopyText(text, wParam, lParam);
        return true;
    case WM_GETTEXTLENGTH:
        result = (LRESULT)text.size();
        return true;
    case WM_SETTEXT:
        text = lParam != 0 ? (const char *)lParam : "";
        result = TRUE;
        return true;
    }
    return false;
}

} // namespace

extern "C" LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int item,
                                              UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    DialogControl *control = user32::FindControl(dialog, item);
    LRESULT result = 0;
    if (control != NULL &&
        TextMessage(control->text, message, wParam, lParam, result) &&
        message == WM_SETTEXT)
        CurrentPresentation().windowChanged(dialog, control);
    return result;
}

extern "C" LRESULT WINAPI SendMessageA(HWND window, UINT message,
                                       WPARAM wParam, LPARAM lParam)
{
    if (user32::LiveWindow(window) == NULL)
        return 0;
    if (message == WM_SETICON) {
        HICON &icon =
            wParam == ICON_SMALL ? window->smallIcon : window->bigIcon;
        HICON previous = icon;
        icon = (HICON)lParam;
        CurrentPresentation().iconChanged(window);
        return (LRESULT)previous;
    }
    LRESULT result = 0;
    if (TextMessage(window->caption, message, wParam, lParam, result)) {
        if (message == WM_SETTEXT)
            CurrentPresentation().windowChanged(window, NULL);
        return result;
    }
    return user32::SendToDialog(window, message, wParam, lParam);
}

extern "C" HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // Without an instance Windows looks among its own icons, which the
    // stand-in does not have; the program's icons are known by number.
    uintptr_t number = (uintptr_t)name;
    if (instance == NULL || number == 0 || number > 0xFFFF)
        return NULL;
    return user32::IconHandle((int)number);
}
