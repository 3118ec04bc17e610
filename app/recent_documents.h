// The desktop's recent files: each output the window writes goes there as
// soon as it is in place, before its outcome is told, through the shell's
// SHAddToRecentDocs, looked up in shell32 when it is needed so that the
// program imports no DLL beyond its four.
#pragma once

#include "platform/win32.h"

void AddToRecentDocuments(LPCSTR name);
