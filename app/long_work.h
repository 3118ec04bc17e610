// Long work on a file, such as ciphering a large one: the wait cursor while
// it runs, how far it is in the owner window's caption once it has run for
// about a second, and the windows repainted between steps while any input
// meanwhile is dropped, so that no second command can start, but for Esc
// and the window's close box, which ask whether to stop the work.
#pragma once

#include "platform/win32.h"

// Called once the work is sure to start; owner may be NULL (no caption).
void BeginLongWork(HWND owner);
// Called between two steps of the work; done and total are byte counts.
// Lets the windows repaint, and shows the whole percent done once the work
// has run for about a second. False once the user has chosen to stop: the
// work then ends as after a failure, writing nothing.
bool ShowLongWorkProgress(unsigned long long done, unsigned long long total);
// Puts the cursor and the owner's caption back as they were; called before
// the outcome is told, after a failure too. Esc or a close meanwhile asks
// nothing any more.
void EndLongWork();

// Asks the user whether to stop the work, unless the question is already
// open, the answer was already Yes, or the work is ending. Work on the
// window's thread waits while it is open; the body's workers go on, and a
// Yes stops them at their next window. Esc and the close box come here; so does a window's
// WM_CLOSE during the work.
void AskToStopLongWork();

// True when the user stopped the last long work; kept after EndLongWork
// until the next one begins, so that the outcome can say so.
bool LongWorkWasStopped();

// True between BeginLongWork and EndLongWork. A window then ignores the
// commands and the drops that reach it other than as the keys and clicks
// the work drops, sent by another program or by the system, and a request
// to close only asks whether to stop (AskToStopLongWork).
bool LongWorkIsRunning();
