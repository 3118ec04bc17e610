// The desktop as the tests' display shows it: which window is active, the
// urgency hint FlashWindowEx sets, and the notifications a flashing
// window's boxes become.

#include "headless_parts.h"
#include "user32_foreground.h"

namespace {

bool activeChosen = false;
HWND activeWindow = NULL;
HWND urgentWindow = NULL;
std::vector<std::string> notifications;

} // namespace

HWND headless_parts::ActiveWindow()
{
    return activeChosen ? activeWindow : user32::ForegroundWindow();
}

void headless_parts::SetUrgent(HWND window, bool urgent)
{
    if (urgent)
        urgentWindow = window;
    else if (urgentWindow == window)
        urgentWindow = NULL;
}

bool headless_parts::IsUrgent(HWND window)
{
    return window != NULL && window == urgentWindow;
}

void headless_parts::Notify(HWND, const char *, const char *text)
{
    notifications.push_back(text);
}

void headless_parts::ResetDesktop()
{
    activeChosen = false;
    activeWindow = NULL;
    urgentWindow = NULL;
    notifications.clear();
}

namespace headless {

void SetActiveWindow(HWND window)
{
    headless_parts::Install();
    activeChosen = true;
    activeWindow = window;
}

HWND UrgentWindow()
{
    return urgentWindow;
}

void ComeBackToWindow()
{
    urgentWindow = NULL;
}

const std::vector<std::string> &Notifications()
{
    return notifications;
}

} // namespace headless
