// What a person does to a dialog window, as a presentation reports it, and
// what it means, decided here once for every presentation as the Windows
// dialog manager decides it: which button Enter presses, where Tab goes,
// which control has the focus and gets it back when a modal child ends,
// and when an edit field tells its window that its text changed.
#pragma once

#include <string>

#include "user32_windows.h"

namespace user32 {

enum class DialogKey {
    Enter,    // the focused push button, else the default one, else IDOK
    Escape,   // IDCANCEL
    Tab,      // the focus to the next tab stop, in the template's order
    ShiftTab, // the focus to the one before
    AltF4,    // WM_CLOSE
};

// Each returns false and does nothing when the window cannot take input
// (it has ended, or is disabled under a modal child) or the control cannot
// take what was done to it.
bool PressKey(HWND window, DialogKey key);
// A click on a push button: the focus moves to it, then WM_COMMAND with
// its number and BN_CLICKED.
bool ClickControl(HWND window, int controlId);
// The focus put on a control that can take it (a push button or an edit
// field, enabled and shown), by a click or by the display itself.
bool FocusControl(HWND window, int controlId);
// A person changed an edit field's text to this: the field keeps it and
// its window gets EN_CHANGE. Refused for a read-only field.
bool EditControlText(HWND window, int controlId, const std::string &text);
// The close box of the title bar: WM_CLOSE, for a window that has one.
bool AskToClose(HWND window);

// Whether a control can have the focus: a push button or an edit field,
// enabled and shown.
bool TakesFocus(const DialogControl &control);

// The control that has the focus in that window, NULL for none.
const DialogControl *FocusedControl(HWND window);

// The window has its input back (its modal child or message box has gone):
// the focus is shown again where it was, as Windows gives it back to the
// control that had it when the window was left.
void GiveBackFocus(HWND window);

// The focus a new window starts with: its first tab stop.
void SetFirstFocus(HWND window);

} // namespace user32
