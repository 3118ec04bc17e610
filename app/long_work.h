// Long work on a file, such as ciphering a large one: the wait cursor while
// it runs, how far it is in the owner window's caption once it has run for
// about a second, and the windows repainted between steps while any input
// meanwhile is dropped, so that no second command can start.
#pragma once

#include "../platform/win32.h"

// Called once the work is sure to start; owner may be NULL (no caption).
void BeginLongWork(HWND owner);
// Called between two steps of the work; done and total are byte counts.
// Lets the windows repaint, and shows the whole percent done once the work
// has run for about a second.
void ShowLongWorkProgress(unsigned long long done, unsigned long long total);
// Puts the cursor and the owner's caption back as they were; called before
// the outcome is told, after a failure too.
void EndLongWork();

// True between BeginLongWork and EndLongWork. A window then ignores the
// commands and the requests to close that reach it other than as the keys
// and clicks the work drops: sent by another program, or by the system.
bool LongWorkIsRunning();
