// GetForegroundWindow and FlashWindowEx, over the display's part.
#include "user32_attention.h"

#include "user32_foreground.h"
#include "user32_windows.h"

namespace {

const user32::AttentionDisplay *attention = NULL;
HWND flashed = NULL;
std::string notified;

} // namespace

void user32::SetAttentionDisplay(const AttentionDisplay *display)
{
    attention = display;
}

extern "C" HWND WINAPI GetForegroundWindow(void)
{
    if (attention != NULL)
        return attention->ActiveWindow();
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
    const bool urgent = info->dwFlags != FLASHW_STOP;
    BOOL wasUrgent = flashed == info->hwnd;
    if (attention != NULL)
        wasUrgent = attention->IsUrgent(info->hwnd);
    flashed = urgent ? info->hwnd : NULL;
    if (attention != NULL)
        attention->SetUrgent(info->hwnd, urgent);
    return wasUrgent;
}

void user32::NotifyIfUnseen(HWND owner, const char *caption, const char *text)
{
    if (owner == NULL || LiveWindow(owner) == NULL)
        return;
    bool urgent = attention != NULL ? attention->IsUrgent(owner) : flashed == owner;
    if (!urgent)
        return;
    notified = text;
    if (attention != NULL)
        attention->Notify(caption, text);
}

HWND user32::LastFlashedWindow()
{
    return LiveWindow(flashed);
}

const std::string &user32::LastNotification()
{
    return notified;
}

void user32::ForgetAttention()
{
    flashed = NULL;
    notified.clear();
}
