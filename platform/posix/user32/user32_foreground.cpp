// SetForegroundWindow: the presentation brings the window to the front.

#include "user32_foreground.h"

#include "user32_presentation.h"
#include "user32_windows.h"

namespace {

HWND brought = NULL;

} // namespace

extern "C" BOOL WINAPI SetForegroundWindow(HWND window)
{
    if (user32::LiveWindow(window) == NULL)
        return FALSE;
    brought = window;
    const Presentation &presentation = CurrentPresentation();
    if (presentation.bringToFront != NULL)
        presentation.bringToFront(window);
    return TRUE;
}

HWND user32::ForegroundWindow()
{
    return LiveWindow(brought);
}
