// The main window: the place where the user names a file and ciphers or
// deciphers it.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam);
