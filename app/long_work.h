// Long work on a file, such as ciphering a large one: the wait cursor while
// it runs, how far it is in the owner window's caption once it has run for
// about a second, and the windows repainted between steps while any input
// meanwhile is dropped, so that no second command can start.
#pragma once

#include "../platform/win32.h"

void BeginLongWork(HWND owner);
// Called between two steps of the work; done and total are byte counts.
void ShowLongWorkProgress(unsigned long long done, unsigned long long total);
// Puts the cursor and the owner's caption back as they were.
void EndLongWork();
