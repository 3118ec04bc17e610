/*
 * Turns a person's keys, clicks and typing into focus moves and messages to the dialog procedure.
 * The entry points that carry input first check that the window is usable, then that the control
 * can take the action, and then change state before sending the message. The focus is kept in the
 * window as an index into its controls, with -1 for none, and the presentation is told when it
 * moves. Messages go straight to the procedure, so a handler has already run when the call
 * returns.
 */
#include "user32_input.h"

#include "user32_presentation.h"

namespace {

const WPARAM EditChanged = 0x0300; // EN_CHANGE

bool IsPushButton(const DialogControl &control)
{
    return control.kind == ControlKind::PushButton ||
           control.kind == ControlKind::DefaultPushButton;
}

// Enabled and shown: a person can reach it.
bool IsReachable(const DialogControl &control)
{
    return (control.style & styles::WindowDisabled) == 0 &&
           (control.style & styles::WindowVisible) != 0;
}

// The style bit alone is not enough: a static text marked as a tab stop is still passed over,
// because it cannot take the focus.
bool IsTabStop(const DialogControl &control)
{
    return user32::TakesFocus(control) &&
           (control.style & styles::WindowTabStop) != 0;
}

// The first match wins when an id is repeated; -1 means there is none.
int IndexOf(HWND window, int controlId)
{
    for (size_t i = 0; i < window->controls.size(); ++i)
        if (window->controls[i].id == controlId)
            return (int)i;
    return -1;
}

// Tells the presentation only of a real change, so putting the focus where it already is causes no
// redraw.
void MoveFocusTo(HWND window, int index)
{
    if (window->focus == index)
        return;
    window->focus = index;
    CurrentPresentation().focusMoved(window);
}

// The next tab stop after the focused control in the template's order, or
// before it, going round; from no focus, the first or the last.
int NextTabStop(HWND window, bool backwards)
{
    int count = (int)window->controls.size();
    int from = window->focus;
    // Chosen so that the first step lands on an end: with five controls, forwards starts at 4 and
    // reaches 0, backwards starts at 0 and reaches 4.
    if (from < 0)
        from = backwards ? 0 : count - 1;
    // The last step comes back to the starting control, so a lone tab stop keeps the focus. Adding
    // count keeps the backwards index from going negative, and with no controls the loop never
    // divides by zero.
    for (int step = 1; step <= count; ++step) {
        int at = backwards ? (from - step + count) % count
                           : (from + step) % count;
        if (IsTabStop(window->controls[at]))
            return at;
    }
    return window->focus;
}

// What Enter sends: the focused push button is the default one while it
// has the focus; otherwise the template's default push button, or IDOK.
WPARAM EnterCommand(HWND window)
{
    // A focused edit field does not answer Enter itself; the search then goes on to the first
    // default button that is enabled and shown. The cast to WORD leaves the high word, the
    // notification code, at 0.
    const DialogControl *focused = user32::FocusedControl(window);
    if (focused != NULL && IsPushButton(*focused))
        return (WPARAM)(WORD)focused->id;
    for (const DialogControl &control : window->controls)
        if (control.kind == ControlKind::DefaultPushButton &&
            IsReachable(control))
            return (WPARAM)(WORD)control.id;
    return IDOK;
}

void Command(HWND window, WPARAM command)
{
    user32::SendToDialog(window, WM_COMMAND, command, 0);
}

} // namespace

namespace user32 {

// Group boxes and static texts never take the focus, as on Windows.
bool TakesFocus(const DialogControl &control)
{
    return IsReachable(control) &&
           (IsPushButton(control) || control.kind == ControlKind::Edit);
}

bool PressKey(HWND window, DialogKey key)
{
    if (!IsUsable(window))
        return false;
    switch (key) {
    case DialogKey::Enter:
        Command(window, EnterCommand(window));
        break;
    case DialogKey::Escape:
        Command(window, IDCANCEL);
        break;
    case DialogKey::Tab:
    case DialogKey::ShiftTab:
        // The key counts as handled even when there is nowhere else for the focus to go.
        MoveFocusTo(window, NextTabStop(window, key == DialogKey::ShiftTab));
        break;
    case DialogKey::AltF4:
        SendToDialog(window, WM_CLOSE, 0, 0);
        break;
    }
    return true;
}

bool ClickControl(HWND window, int controlId)
{
    if (!IsUsable(window))
        return false;
    int index = IndexOf(window, controlId);
    if (index < 0 || !IsPushButton(window->controls[index]) ||
        !IsReachable(window->controls[index]))
        return false;
    MoveFocusTo(window, index);
    // The button's number with notification code 0, BN_CLICKED.
    Command(window, (WPARAM)(WORD)controlId);
    return true;
}

bool FocusControl(HWND window, int controlId)
{
    if (!IsUsable(window))
        return false;
    int index = IndexOf(window, controlId);
    if (index < 0 || !TakesFocus(window->controls[index]))
        return false;
    MoveFocusTo(window, index);
    return true;
}

bool EditControlText(HWND window, int controlId, const std::string &text)
{
    if (!IsUsable(window))
        return false;
    int index = IndexOf(window, controlId);
    if (index < 0)
        return false;
    DialogControl &field = window->controls[index];
    if (field.kind != ControlKind::Edit || !IsReachable(field) ||
        (field.style & styles::EditReadOnly) != 0)
        return false;
    // Text the field already has is accepted without a message, so a display that reports the same
    // text twice causes one EN_CHANGE.
    if (field.text == text)
        return true;
    // Stored before the message goes out, because a procedure that answers EN_CHANGE with
    // WM_GETTEXT reads this same string.
    field.text = text;
    // The code goes in the high word and the control in the low one: for control 1001 (0x3E9) the
    // value is 0x030003E9.
    Command(window, (EditChanged << 16) | (WPARAM)(WORD)controlId);
    return true;
}

// This only asks: the window stays open unless its procedure ends it in answer to WM_CLOSE.
bool AskToClose(HWND window)
{
    if (!IsUsable(window) ||
        (window->source.style & styles::WindowSystemMenu) == 0)
        return false;
    SendToDialog(window, WM_CLOSE, 0, 0);
    return true;
}

const DialogControl *FocusedControl(HWND window)
{
    // Needs a live window rather than a usable one, so the focus can still be read while a modal
    // child holds the input.
    if (LiveWindow(window) == NULL || window->focus < 0 ||
        window->focus >= (int)window->controls.size())
        return NULL;
    return &window->controls[window->focus];
}

// The index was never cleared, so announcing it again is enough. The owner must be enabled before
// this is called, as DialogBoxParamA does, or nothing is announced.
void GiveBackFocus(HWND window)
{
    if (IsUsable(window))
        CurrentPresentation().focusMoved(window);
}

// Sets the index without calling focusMoved; DialogBoxParamA does this before it hands the window
// to runDialog. With no tab stop the focus stays at -1.
void SetFirstFocus(HWND window)
{
    window->focus = -1;
    for (size_t i = 0; i < window->controls.size(); ++i)
        if (IsTabStop(window->controls[i])) {
            window->focus = (int)i;
            return;
        }
}

} // namespace user32
