// The About window: the program's name, version and licence.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam);
