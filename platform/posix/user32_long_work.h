// The part of a display in long work. Headless, the windows need nothing
// beyond their records; a display that draws them shows a new caption or
// cursor, and draws what is pending whenever the work lets the windows
// repaint, taking no input meanwhile.
#pragma once

#include "win32_posix.h"

namespace user32 {

struct LongWorkDisplay {
    void (*ShowCaption)(HWND window); // once window->caption has changed
    void (*ShowCursor)(HCURSOR cursor);
    void (*DrawPending)();
};

// The display's part from now on; NULL, as at the start, runs headless.
void SetLongWorkDisplay(const LongWorkDisplay *display);

} // namespace user32
