// The three message boxes through which the program talks to the user.
#pragma once

#include "platform/win32.h"

void ReportError(HWND owner, LPCSTR text);
void ShowMessage(HWND owner, LPCSTR text);
// Returns the button pressed; callers go on unless it is IDNO.
int AskYesNo(HWND owner, LPCSTR text);
