// Files dropped on a window, as the stand-in's display hands them over:
// the window's template says whether it takes them (WS_EX_ACCEPTFILES), and
// a window that does is sent WM_DROPFILES with a drop that the program
// reads with the shell's DragQueryFileA and releases with DragFinish.
#pragma once

#include <string>
#include <vector>

#include "win32_posix.h"

namespace user32 {

// True when the window takes dropped files and a person could use it now.
bool TakesDroppedFiles(HWND window);

// Drops the files, full paths in the order given, on the window: false,
// with nothing sent, when it does not take them or there are none.
bool DropFiles(HWND window, const std::vector<std::string> &paths);

// The number of drops sent and not yet released with DragFinish.
size_t DropsHeld();

} // namespace user32
