// GetForegroundWindow and FlashWindowEx, over the presentation's desktop.
#include "user32_attention.h"

#include "user32_foreground.h"
#include "user32_presentation.h"
#include "user32_windows.h"

extern "C" HWND WINAPI GetForegroundWindow(void)
{
    const Presentation &presentation = CurrentPresentation();
    if (presentation.activeWindow != NULL)
        return presentation.activeWindow();
    return user32::ForegroundWindow();
}

// Flashing until the window is active again is all the desktop offers: a
// count or a rate of flashes has no meaning there.
extern "C" BOOL WINAPI FlashWindowEx(PFLASHWINFO info)
{
    if (info == NULL || info->cbSize != sizeof *info ||
        user32::LiveWindow(info->hwnd) == NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Presentation &presentation = CurrentPresentation();
    if (presentation.isUrgent == NULL || presentation.setUrgent == NULL)
        return FALSE;
    BOOL wasUrgent = presentation.isUrgent(info->hwnd);
    presentation.setUrgent(info->hwnd, info->dwFlags != FLASHW_STOP);
    return wasUrgent;
}

void user32::NotifyIfUnseen(HWND owner, const char *caption, const char *text)
{
    const Presentation &presentation = CurrentPresentation();
    if (owner == NULL || LiveWindow(owner) == NULL ||
        presentation.isUrgent == NULL || presentation.notify == NULL)
        return;
    if (presentation.isUrgent(owner))
        presentation.notify(owner, caption, text);
}
