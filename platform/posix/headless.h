// What the tests see of the Linux stand-in's user interface when it runs
// without a display: every message box is recorded and answered from a
// script instead of being shown.
#pragma once

#include <string>
#include <vector>

#include "win32_posix.h"

namespace headless {

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
};

// The boxes shown since the last ClearMessageBoxes, oldest first.
const std::vector<MessageBoxRecord> &MessageBoxes();
void ClearMessageBoxes();

// The button the next box answers with; boxes with no queued answer give
// IDOK for a box with only OK and IDYES for one with Yes and No.
void QueueMessageBoxAnswer(int answer);

// Forgets every record and queued answer.
void Reset();

} // namespace headless
