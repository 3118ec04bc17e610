// The stand-in's side of long work: what a display does for it, and what
// the tests see of it. A new caption reaches the display as WM_SETTEXT
// does; beyond that a display shows the wait cursor, and draws what is
// pending whenever the work lets the windows repaint, taking no input
// meanwhile. Without a display nothing more is needed.
#pragma once

#include <string>
#include <vector>

#include "win32_posix.h"

namespace user32 {

struct LongWorkDisplay {
    void (*ShowWaitCursor)(bool waiting);
    void (*DrawPending)();
};

// The display's part from now on; NULL, as at the start, runs headless.
void SetLongWorkDisplay(const LongWorkDisplay *display);

struct CaptionRecord {
    HWND window;
    std::string caption;
};

// Every SetWindowTextA on a live window since the last ForgetLongWork,
// oldest first.
const std::vector<CaptionRecord> &CaptionsSet();

// The cursor last given to SetCursor; NULL before any.
HCURSOR CurrentCursor();

// Forgets the captions set, the cursor and the messages posted.
void ForgetLongWork();

} // namespace user32
