// The window last brought to the front with SetForegroundWindow, as the
// tests see it.
#pragma once

#include "win32_posix.h"

namespace user32 {

// The window last brought to the front, while it lives; NULL otherwise.
HWND ForegroundWindow();

} // namespace user32
