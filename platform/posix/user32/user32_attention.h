// The stand-in's side of an outcome the user did not see: FlashWindowEx
// becomes the window's urgency hint, and the box that tells the outcome
// of a window that is flashing becomes a desktop notification too. What a
// display does for it, and what the tests see of it.
#pragma once

#include <string>

#include "win32_posix.h"

namespace user32 {

struct AttentionDisplay {
    // The live window that is the desktop's active one, or NULL.
    HWND (*ActiveWindow)();
    // Sets or clears the window's urgency hint; the display clears it
    // itself once the window is active again.
    void (*SetUrgent)(HWND window, bool urgent);
    bool (*IsUrgent)(HWND window);
    // A desktop notification with the box's caption and text.
    void (*Notify)(const char *caption, const char *text);
};

// The display's part from now on; NULL, as at the start, runs headless,
// where the state is only kept for the tests.
void SetAttentionDisplay(const AttentionDisplay *display);

// Called by MessageBoxA before a box opens: tells the desktop too when
// the owner is flashing.
void NotifyIfUnseen(HWND owner, const char *caption, const char *text);

// What the tests see without a display: the window last flashed, and the
// last notification's text.
HWND LastFlashedWindow();
const std::string &LastNotification();
void ForgetAttention();

} // namespace user32
