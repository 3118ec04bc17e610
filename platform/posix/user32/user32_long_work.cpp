// The user32 calls that show progress on long work: the system's cursors,
// the caption, and the message loop that the work runs between its steps.
//
// The stand-in's windows have no message queue of their own: a person's
// input reaches the dialogs as it happens. Only the messages posted with
// PostMessageA wait, in the one queue that PeekMessageA empties: those a
// display posts while long work holds all input, Esc and the close box,
// which the work itself reads. A display that draws the windows does its
// pending drawing in PeekMessageA.

#include <deque>

#include "user32_presentation.h"
#include "user32_windows.h"

namespace {

const WORD ArrowCursorNumber = 32512; // IDC_ARROW
const WORD WaitCursorNumber = 32514;  // IDC_WAIT

// A system cursor's handle carries its number, as the icons' handles do.
HCURSOR CursorHandle(WORD number)
{
    return (HCURSOR)((uintptr_t)0x1C0C0000u | number);
}

HCURSOR CursorShown = NULL;
std::deque<MSG> Posted;

} // namespace

extern "C" HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // The program has no cursors of its own: only the system's are known.
    uintptr_t number = (uintptr_t)name;
    if (instance != NULL ||
        (number != ArrowCursorNumber && number != WaitCursorNumber))
        return NULL;
    return CursorHandle((WORD)number);
}

extern "C" HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    HCURSOR previous = CursorShown;
    CursorShown = cursor;
    if (cursor != previous)
        CurrentPresentation().showCursor(cursor);
    return previous;
}

extern "C" BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    if (user32::LiveWindow(window) == NULL) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // As on Windows, the window is sent WM_SETTEXT, which the display
    // follows.
    SendMessageA(window, WM_SETTEXT, 0, (LPARAM)text);
    return TRUE;
}

extern "C" BOOL WINAPI ReleaseCapture(void)
{
    return TRUE;
}

// A window of NULL is the thread's own message, as on Windows.
extern "C" BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam)
{
    if (window != NULL && user32::LiveWindow(window) == NULL) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG posted = {};
    posted.hwnd = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    Posted.push_back(posted);
    return TRUE;
}

// The messages of that window (any for NULL) within the range (any when
// both ends are 0), oldest first.
extern "C" BOOL WINAPI PeekMessageA(LPMSG message, HWND window,
                                    UINT filterMin, UINT filterMax,
                                    UINT removal)
{
    CurrentPresentation().drawPending();
    for (auto each = Posted.begin(); each != Posted.end(); ++each) {
        bool inRange = (filterMin == 0 && filterMax == 0) ||
                       (each->message >= filterMin &&
                        each->message <= filterMax);
        if ((window != NULL && each->hwnd != window) || !inRange)
            continue;
        if (message != NULL)
            *message = *each;
        if ((removal & PM_REMOVE) != 0)
            Posted.erase(each);
        return TRUE;
    }
    return FALSE;
}

extern "C" LRESULT WINAPI DispatchMessageA(const MSG *message)
{
    if (message == NULL)
        return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam,
                        message->lParam);
}

// Without a queue there is no loop to end: PeekMessageA never hands back a
// quit, so none is ever posted again.
extern "C" void WINAPI PostQuitMessage(int exitCode)
{
    (void)exitCode;
}
