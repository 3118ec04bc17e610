/*
 * Keeps the list of live dialog windows and the operations on their state. BuildWindow fills in a
 * window, and AddLiveWindow must follow before the lookups or SendToDialog accept it. Handles are
 * checked through LiveWindow before they are followed, so a stale one is answered with NULL, false
 * or 0.
 */
#include "user32_windows.h"

#include "user32_presentation.h"

#include <algorithm>

namespace {

// These pointers own nothing; a window must be removed before its object goes away.
std::vector<HWND> liveWindows;

// High enough never to be a number; the low word is the icon's number.
const uintptr_t IconHandleBase = 0x1C0E0000u;

} // namespace

namespace user32 {

void BuildWindow(HWND__ &window, const DialogTemplate &source,
                 DLGPROC procedure, HWND owner)
{
    window.source = source;
    window.procedure = procedure;
    window.owner = owner;
    window.enabled = (source.style & styles::WindowDisabled) == 0;
    window.ended = false;
    window.destroying = false;
    window.result = 0;
    window.caption = source.caption;
    window.smallIcon = NULL;
    window.bigIcon = NULL;
    window.controls.clear();
    // The controls are copied in template order, so an index here also fits source.controls, while
    // changes to a text leave the template alone.
    for (const DialogControlTemplate &control : source.controls)
        window.controls.push_back(
            {control.id, control.kind, control.style, control.text});
    window.focus = -1;
    window.display = NULL;
}

void AddLiveWindow(HWND window)
{
    liveWindows.push_back(window);
}

void RemoveLiveWindow(HWND window)
{
    liveWindows.erase(
        std::remove(liveWindows.begin(), liveWindows.end(), window),
        liveWindows.end());
}

HWND LiveWindow(HWND window)
{
    if (window == NULL)
        return NULL;
    // Only pointer values are compared; the handle itself is not followed.
    for (HWND live : liveWindows)
        if (live == window)
            return window;
    return NULL;
}

bool IsUsable(HWND window)
{
    return LiveWindow(window) != NULL && !window->ended &&
           !window->destroying && window->enabled;
}

DialogControl *FindControl(HWND window, int id)
{
    if (LiveWindow(window) == NULL)
        return NULL;
    for (DialogControl &control : window->controls)
        if (control.id == id)
            return &control;
    return NULL;
}

INT_PTR SendToDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (LiveWindow(window) == NULL || window->procedure == NULL)
        return 0;
    // The procedure may end the window during this call, so its state is looked up afresh below.
    // The answer returned is this one, not that of the IDCANCEL command.
    INT_PTR handled = window->procedure(window, message, wParam, lParam);
    // The default dialog procedure posts IDCANCEL; posted, it is only seen
    // when the window has not ended meanwhile.
    if (message == WM_CLOSE && handled == 0 && LiveWindow(window) != NULL &&
        !window->ended && !window->destroying)
        window->procedure(window, WM_COMMAND, IDCANCEL, 0);
    return handled;
}

void RecordFault(const std::string &fault)
{
    CurrentPresentation().fault(fault);
}

HICON IconHandle(int number)
{
    // Number 101 (0x65) gives 0x1C0E0065; the cast to WORD keeps larger numbers out of the base
    // bits.
    return (HICON)(IconHandleBase | (uintptr_t)(WORD)number);
}

int IconNumber(HICON icon)
{
    uintptr_t value = (uintptr_t)icon;
    if ((value & ~(uintptr_t)0xFFFF) != IconHandleBase)
        return 0;
    return (int)(value & 0xFFFF);
}

} // namespace user32
