// The stand-in's side of an outcome the user did not see: FlashWindowEx
// becomes the window's urgency hint, and the box that tells the outcome
// of a window that is flashing becomes a desktop notification too, each
// through the presentation (user32_presentation.h).
#pragma once

#include "win32_posix.h"

namespace user32 {

// Called by MessageBoxA before a box opens: tells the desktop too when
// the owner is flashing.
void NotifyIfUnseen(HWND owner, const char *caption, const char *text);

} // namespace user32
