// Files dropped on the main window from a file manager. The shell's two
// calls that read and release a drop are looked up when a drop comes, so
// that the program still imports nothing from the shell.
#pragma once

#include "platform/win32.h"

// Makes the first file dropped the input, as if chosen with Open: its full
// name in InFileName and in the field, and the window to the front. A name
// that does not fit is refused with a message and changes nothing, and a
// disabled window takes no drop. The drop is released either way.
void TakeDroppedFile(HWND window, HDROP drop);

// Releases a drop that is not taken.
void ReleaseDrop(HDROP drop);
