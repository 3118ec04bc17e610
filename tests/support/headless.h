// The tests' driver of the Linux stand-in's dialog manager, put in as its
// presentation: windows are built from the program's dialog templates and
// used by a script instead of a person, every message box is recorded and
// answered from a script, the Open and Save choosers answer from a queue,
// and the captions and the cursor of long work are recorded. Any use of it
// puts it in place of the program's own presentation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "user32_presentation.h"

namespace headless {

// --- Message boxes -------------------------------------------------------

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

// Called with each box while it shows, before it is answered, until Reset:
// a test can hold a box open this way, as a person who has not read it yet.
void WhileMessageBoxShows(std::function<void(const MessageBoxRecord &)> hook);

// --- Dialogs ---------------------------------------------------------------

// The user of the next window made from that template: called with the
// window once it has had WM_INITDIALOG, while DialogBoxParamA runs. Each
// script is used once; several for one template are used in turn. When the
// script returns and the window is still open, it is sent WM_CLOSE once;
// a window that stays open even then is ended by force, with a fault.
// A window with no script is told WM_CLOSE at once, after a line on stderr
// saying that there is no window display in this test.
void OnDialog(int templateId, std::function<void(HWND)> user);

// What a person does, each handed to the dialog manager as the GTK display
// hands it over, so that the manager's own rules decide what it means. Each
// returns false and does nothing when the window has ended, is disabled
// (as under a modal child window) or has no such control of the right kind.
bool Press(HWND window, int controlId); // clicks a push button
bool PressEscape(HWND window);          // WM_COMMAND IDCANCEL
// The focused push button, else the default one, else IDOK.
bool PressEnter(HWND window);
bool PressTab(HWND window);      // the focus to the next tab stop
bool PressShiftTab(HWND window); // the focus to the one before
bool CloseBox(HWND window); // WM_CLOSE, for a window with a close box
bool AltF4(HWND window);    // WM_CLOSE
// A click into a control that takes the focus (a button or a field)
// without pressing it.
bool ClickInto(HWND window, int controlId);
// Clicks into an edit field and replaces its text as typing would, with
// EN_CHANGE. Refused for a read-only field.
bool Type(HWND window, int controlId, const std::string &text);

// What a person sees.
std::string Text(HWND window, int controlId);
int Focused(HWND window); // the focused control's number, 0 for none
std::string Caption(HWND window);
int SmallIcon(HWND window); // the icon's resource number, 0 for none
bool IsOpen(HWND window);
bool IsEnabled(HWND window);

struct DialogRecord {
    int templateId;
    HWND window; // only for comparing once the window is gone
    HWND owner;
    INT_PTR result; // what DialogBoxParamA returned; 0 while it runs
};

// Every window opened since the last Reset, in the order they opened.
const std::vector<DialogRecord> &Dialogs();

// What went wrong in the dialog manager that a test should hear about:
// windows ended by force, templates not found, impossible choices.
const std::vector<std::string> &Faults();

// --- Open and Save choosers --------------------------------------------

// The answer of the next chooser: a file (a relative path is taken from
// the current directory), or Cancel. A chooser with no queued answer is
// cancelled.
void QueueFileChoice(const std::string &path);
void QueueFileCancel();

using FileDialogKind = FileChooserKind;

struct FileDialogRecord {
    FileDialogKind kind;
    HWND owner;
    std::string title;
    DWORD flags;
    std::string filter; // the whole list, its zero separators included
    DWORD filterIndex;
    DWORD structSize;
    std::string initialFile; // the name buffer's content at the call
    DWORD maxFile;
};

// Every chooser opened since the last Reset, oldest first; a request the
// stand-in refuses opens none.
const std::vector<FileDialogRecord> &FileDialogs();

// --- Long work -----------------------------------------------------------

struct CaptionRecord {
    HWND window;
    std::string caption;
};

// Every caption the program gave a live window since the last Reset
// (SetWindowTextA), oldest first.
const std::vector<CaptionRecord> &CaptionsSet();

// The cursor the display was last told to show (SetCursor); NULL after
// Reset.
HCURSOR CurrentCursor();

// Called each time long work lets the windows repaint (PeekMessageA),
// until Reset: a test can post what a person does meanwhile this way.
void WhileDrawingPending(std::function<void()> hook);

// --- The desktop ---------------------------------------------------------

// The window the desktop takes as the active one (GetForegroundWindow),
// NULL for another program's, until Reset; before, the window last brought
// to the front.
void SetActiveWindow(HWND window);
// The window whose urgency hint FlashWindowEx set, or NULL.
HWND UrgentWindow();
// The user comes back to the flashing window: the desktop clears its hint.
void ComeBackToWindow();
// The text of every desktop notification since the last Reset, oldest
// first.
const std::vector<std::string> &Notifications();

// --- All of it -----------------------------------------------------------

// Forgets every record, queued answer, script and fault, and every message
// posted and not yet read, sets no cursor, and puts the driver in place.
void Reset();

} // namespace headless
