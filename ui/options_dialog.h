// The Options window: the conf file and the shell association.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK OptionsDialogProc(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam);
