// How the dialog manager's windows reach a person: the one table of what
// user32 asks of a display. The manager itself keeps every window's state
// and talks to the program's procedures; a presentation shows the windows,
// the cursor and the progress of long work, and turns what a person does
// into the messages Windows would send. The Linux program picks the GTK
// display when it can open one, and otherwise the plain one that has no
// windows; the tests put in their own driver. Every member is set, except
// where its comment says otherwise.
#pragma once

#include <string>

#include "win32_posix.h"

struct DialogControl;

enum class FileChooserKind { Open, Save };

struct Presentation {
    // Shows a window that has had WM_INITDIALOG and lets a person use it
    // until it has ended (EndDialog), as the modal loop of DialogBoxParamA
    // does. The owner is already disabled.
    void (*runDialog)(HWND window);
    // The window ended and had WM_DESTROY; nothing of it may be kept.
    void (*destroyWindow)(HWND window);
    // The program changed the caption (control NULL) or a control's text.
    void (*windowChanged)(HWND window, const DialogControl *control);
    // The program changed the window's small or big icon.
    void (*iconChanged)(HWND window);
    // The owner is a live window or NULL; the flags are MessageBoxA's.
    int (*messageBox)(HWND owner, const char *text, const char *caption,
                      UINT flags);
    // The file a person chose in an Open or Save chooser, as a full path;
    // false for Cancel. The request has been checked.
    bool (*chooseFile)(FileChooserKind kind, const OPENFILENAMEA &request,
                       std::string &path);
    // Something the program asked of the manager that cannot be done.
    void (*fault)(const std::string &fault);
    // SetForegroundWindow: the live window comes to the front and takes
    // the keyboard. NULL for a presentation that has no front.
    void (*bringToFront)(HWND window);
    // The focus moved to another control of the window (the manager's
    // FocusedControl), or the window has its input back: show it there.
    void (*focusMoved)(HWND window);
    // SetCursor changed the cursor over the program's windows: one of the
    // system's, as LoadCursorA gives them, or NULL for none.
    void (*showCursor)(HCURSOR cursor);
    // Long work lets the windows repaint (PeekMessageA): what is pending
    // is drawn, with no input taken meanwhile but Esc and the close box,
    // posted (PostMessageA) for the work to read.
    void (*drawPending)();
    // The desktop's side of an outcome the user did not see. Each may be
    // NULL, for a presentation that has no desktop: the active window is
    // then the one last brought to the front, and nothing flashes or is
    // notified.
    // The program's window that is the desktop's active one, or NULL.
    HWND (*activeWindow)();
    // FlashWindowEx: sets or clears the window's urgency hint; the display
    // clears it itself once the window is active again.
    void (*setUrgent)(HWND window, bool urgent);
    bool (*isUrgent)(HWND window);
    // A desktop notification with a box's caption and text, for its
    // owner, which a click on it brings back.
    void (*notify)(HWND owner, const char *caption, const char *text);
};

// The presentation in use; NULL puts back the plain one.
void SetPresentation(const Presentation *presentation);
const Presentation &CurrentPresentation();

// The plain presentation, for a program with no display.
const Presentation &NoDisplayPresentation();
