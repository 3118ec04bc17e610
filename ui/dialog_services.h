// What the three windows share.
#pragma once

#include "platform/win32.h"

// Sets the window's small icon to one of the program's icons; returns what
// WM_SETICON returns, the icon it had before.
LRESULT SetSmallIcon(HWND window, int iconNumber);
