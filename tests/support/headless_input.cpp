// What a person does to a window and what they see of it, for the scripts
// that stand in for them.

#include "platform/posix/user32/user32_windows.h"
#include "support/headless.h"

namespace {

const WPARAM EditChanged = 0x0300; // EN_CHANGE

bool IsPushButton(const DialogControl &control)
{
    return control.kind == ControlKind::PushButton ||
           control.kind == ControlKind::DefaultPushButton;
}

DialogControl *UsableControl(HWND window, int id)
{
    if (!user32::IsUsable(window))
        return NULL;
    DialogControl *control = user32::FindControl(window, id);
    if (control == NULL || (control->style & styles::WindowDisabled) != 0)
        return NULL;
    return control;
}

bool SendCommand(HWND window, WPARAM command)
{
    if (!user32::IsUsable(window))
        return false;
    user32::SendToDialog(window, WM_COMMAND, command, 0);
    return true;
}

bool SendClose(HWND window)
{
    if (!user32::IsUsable(window))
        return false;
    user32::SendToDialog(window, WM_CLOSE, 0, 0);
    return true;
}

} // namespace

namespace headless {

bool Press(HWND window, int controlId)
{
    DialogControl *button = UsableControl(window, controlId);
    if (button == NULL || !IsPushButton(*button))
        return false;
    // A click: the button's number with notification code 0, BN_CLICKED.
    return SendCommand(window, (WPARAM)(WORD)controlId);
}

bool PressEscape(HWND window)
{
    return SendCommand(window, IDCANCEL);
}

bool PressEnter(HWND window)
{
    if (!user32::IsUsable(window))
        return false;
    for (const DialogControl &control : window->controls)
        if (control.kind == ControlKind::DefaultPushButton)
            return SendCommand(window, (WPARAM)(WORD)control.id);
    return SendCommand(window, IDOK);
}

bool CloseBox(HWND window)
{
    if (!user32::IsUsable(window) ||
        (window->source.style & styles::WindowSystemMenu) == 0)
        return false;
    return SendClose(window);
}

bool AltF4(HWND window)
{
    return SendClose(window);
}

bool Type(HWND window, int controlId, const std::string &text)
{
    DialogControl *field = UsableControl(window, controlId);
    if (field == NULL || field->kind != ControlKind::Edit ||
        (field->style & styles::EditReadOnly) != 0)
        return false;
    field->text = text;
    user32::SendToDialog(window, WM_COMMAND,
                         (EditChanged << 16) | (WPARAM)(WORD)controlId, 0);
    return true;
}

std::string Text(HWND window, int controlId)
{
    DialogControl *control = user32::FindControl(window, controlId);
    return control != NULL ? control->text : std::string();
}

std::string Caption(HWND window)
{
    return user32::LiveWindow(window) != NULL ? window->caption
                                              : std::string();
}

int SmallIcon(HWND window)
{
    return user32::LiveWindow(window) != NULL
               ? user32::IconNumber(window->smallIcon)
               : 0;
}

bool IsOpen(HWND window)
{
    return user32::LiveWindow(window) != NULL && !window->ended;
}

bool IsEnabled(HWND window)
{
    return user32::LiveWindow(window) != NULL && window->enabled;
}

} // namespace headless
