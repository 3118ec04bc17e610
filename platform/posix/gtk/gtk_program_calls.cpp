// The program's side of the display module's seam: its own calls, linked
// into the program and handed to the module when it starts.
#include "gtk_display.h"

#include "user32_drop.h"
#include "user32_windows.h"

const DisplayCalls &ProgramDisplayCalls()
{
    static const DisplayCalls calls = {
        SetPresentation,
        user32::LiveWindow,
        user32::FindControl,
        user32::IconNumber,
        user32::PressKey,
        user32::ClickControl,
        user32::FocusControl,
        user32::EditControlText,
        user32::AskToClose,
        user32::TakesFocus,
        user32::FocusedControl,
        user32::TakesDroppedFiles,
        user32::DropFiles,
        LabelOfField,
        ProgramIconFile,
        ProgramIconPng,
        LoadCursorA,
        PostMessageA,
        kernel32::ProvideModule,
    };
    return calls;
}
