// The window objects of the dialog manager. An HWND of the Linux stand-in
// points at one of these; it lives exactly as long as the DialogBoxParamA
// call that made it. A presentation reads them and changes them only
// through the calls below.
#pragma once

#include <string>
#include <vector>

#include "user32_styles.h"
#include "user32_templates.h"

struct DialogControl {
    int id;
    ControlKind kind;
    DWORD style;
    std::string text;
};

struct HWND__ {
    DialogTemplate source;
    DLGPROC procedure;
    HWND owner;
    bool enabled;
    bool ended;      // EndDialog has been called
    bool destroying; // WM_DESTROY is being handled
    INT_PTR result;
    std::string caption;
    HICON smallIcon;
    HICON bigIcon;
    std::vector<DialogControl> controls;
    int focus;     // the index of the control with the focus, -1 for none
    void *display; // what the presentation keeps for the window
};

namespace user32 {

// The window made from that template, not yet live.
void BuildWindow(HWND__ &window, const DialogTemplate &source,
                 DLGPROC procedure, HWND owner);

void AddLiveWindow(HWND window);
void RemoveLiveWindow(HWND window);
// The window when it is live (between creation and the end of WM_DESTROY),
// otherwise NULL: stale and made-up handles are refused, not followed.
HWND LiveWindow(HWND window);
// Live, not ended and not disabled: a person could use it.
bool IsUsable(HWND window);

// The first control with that number, or NULL.
DialogControl *FindControl(HWND window, int id);

// Hands a message to the dialog procedure, then does what the default
// dialog procedure does for a message it left alone: WM_CLOSE becomes
// WM_COMMAND IDCANCEL.
INT_PTR SendToDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Icons are handles that carry their resource number.
HICON IconHandle(int number);
int IconNumber(HICON icon); // 0 for no icon

// Tells the presentation of a request that cannot be done.
void RecordFault(const std::string &fault);

} // namespace user32
