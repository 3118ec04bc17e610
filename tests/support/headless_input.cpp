// What a person does to a window and what they see of it, for the scripts
// that stand in for them. Every key and click goes to the dialog manager,
// which decides what it means, as the GTK display does.

#include "user32_input.h"
#include "headless.h"

namespace headless {

bool Press(HWND window, int controlId)
{
    return user32::ClickControl(window, controlId);
}

bool PressEscape(HWND window)
{
    return user32::PressKey(window, user32::DialogKey::Escape);
}

bool PressEnter(HWND window)
{
    return user32::PressKey(window, user32::DialogKey::Enter);
}

bool PressTab(HWND window)
{
    return user32::PressKey(window, user32::DialogKey::Tab);
}

bool PressShiftTab(HWND window)
{
    return user32::PressKey(window, user32::DialogKey::ShiftTab);
}

bool CloseBox(HWND window)
{
    return user32::AskToClose(window);
}

bool AltF4(HWND window)
{
    return user32::PressKey(window, user32::DialogKey::AltF4);
}

bool ClickInto(HWND window, int controlId)
{
    return user32::FocusControl(window, controlId);
}

bool Type(HWND window, int controlId, const std::string &text)
{
    // A person clicks into the field, then types.
    return user32::FocusControl(window, controlId) &&
           user32::EditControlText(window, controlId, text);
}

int Focused(HWND window)
{
    const DialogControl *focused = user32::FocusedControl(window);
    return focused != NULL ? focused->id : 0;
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
