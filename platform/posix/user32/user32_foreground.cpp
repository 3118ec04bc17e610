// SetForegroundWindow: the presentation brings the window to the front;
// and IsWindowEnabled, whether a window is there to be used.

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

// False for a window under a modal window or box, as for one that is gone.
extern "C" BOOL WINAPI IsWindowEnabled(HWND window)
{
    return user32::LiveWindow(window) != NULL && window->enabled;
}

HWND user32::ForegroundWindow()
{
    return LiveWindow(brought);
}
