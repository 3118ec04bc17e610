#include "long_work.h"

#include "app_state.h"
#include "console.h"
#include "messages.h"
#include "percent_text.h"
#include "texts.h"

// A short operation ends before its progress would be worth reading, and
// its caption does not flicker.
const DWORD ProgressDelayMs = 1000;
const DWORD NoPercentShown = 0xFFFFFFFFu;

// Keys and clicks, on the windows' frames too: the ways a person starts a
// command or closes a window.
static bool IsInputMessage(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// The two inputs that ask to stop the work: Esc, and a press on a close
// box that the system draws (a window manager's close box comes as a
// WM_CLOSE instead).
static bool IsStopRequest(const MSG &message)
{
    return (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) ||
           (message.message == WM_NCLBUTTONDOWN && message.wParam == HTCLOSE);
}

// Empties the queue: the windows repaint and answer the system, so that it
// never marks the program as not responding, while every key and click is
// dropped, before a button could make a command of it, but for a request
// to stop. A quit request is held until the work is over, when the
// dialog's own loop acts on it.
static void LetWindowsRepaint()
{
    LongWorkState &work = App.LongWork;
    // Requests that waited behind the one asked about, a held Esc's
    // repeats, are answered with it.
    bool asked = false;
    while (PeekMessageA(&work.Message, NULL, 0, 0, PM_REMOVE)) {
        if (work.Message.message == WM_QUIT) {
            work.QuitHeld = TRUE;
            work.QuitCode = (int)work.Message.wParam;
        } else if (IsStopRequest(work.Message)) {
            if (!asked)
                AskToStopLongWork();
            asked = true;
        } else if (!IsInputMessage(work.Message.message)) {
            DispatchMessageA(&work.Message);
        }
    }
    // The mouse moving over a window gives it back its own cursor.
    SetCursor(work.WaitCursor);
}

// The whole percent, rounded down, so that 100 means done.
static DWORD PercentDone(unsigned long long done, unsigned long long total)
{
    if (done >= total)
        return 100;
    // done * 100 must fit: halving both changes nothing that a whole
    // percent shows, but for the last bytes, which it may round away.
    while (total > ~0ull / 100) {
        done >>= 1;
        total >>= 1;
    }
    DWORD percent = (DWORD)(done * 100 / total);
    return percent < 100 ? percent : 99;
}

// "Kestrine by Thessik/OvK - 37 %"
static void FormatProgressCaption(char *caption, DWORD percent)
{
    lstrcpyA(caption, AppCaption " - ");
    WritePercent(caption + lstrlenA(caption), percent);
}

void BeginLongWork(HWND owner)
{
    LongWorkState &work = App.LongWork;
    if (work.Running)
        return;
    work.Running = TRUE;
    work.Ending = FALSE;
    work.Asking = FALSE;
    work.Stopped = FALSE;
    work.Owner = owner;
    work.StartTick = GetTickCount();
    work.ShownPercent = NoPercentShown;
    work.QuitHeld = FALSE;
    work.WaitCursor = LoadCursorA(NULL, IDC_WAIT);
    work.OldCursor = SetCursor(work.WaitCursor);
    // The button pressed to start the work may still hold the mouse, and
    // would take the press on the close box as a click of its own.
    ReleaseCapture();
}

bool ShowLongWorkProgress(unsigned long long done, unsigned long long total)
{
    LongWorkState &work = App.LongWork;
    if (!work.Running)
        return true;
    // On the command line there are no windows; Ctrl-C is the one way to
    // stop, and it asks nothing.
    if (App.Console.On && App.Console.StopAsked)
        work.Stopped = TRUE;
    if (!App.Console.On)
        LetWindowsRepaint();
    if (work.Stopped)
        return false;
    // Unsigned, so that the clock wrapping to zero midway does not matter.
    if (GetTickCount() - work.StartTick < ProgressDelayMs)
        return true;
    DWORD percent = PercentDone(done, total);
    if (percent != work.ShownPercent && App.Console.On) {
        work.ShownPercent = percent;
        ShowConsoleProgress(percent);
        return true;
    }
    if (percent == work.ShownPercent || work.Owner == NULL)
        return true;
    work.ShownPercent = percent;
    FormatProgressCaption(work.Caption, percent);
    SetWindowTextA(work.Owner, work.Caption);
    return true;
}

void EndLongWork()
{
    LongWorkState &work = App.LongWork;
    if (!work.Running)
        return;
    // Keys and clicks made during the last step would otherwise reach the
    // windows as soon as the work returns. The work is done by now: a stop
    // asked for meanwhile has nothing left to stop.
    work.Ending = TRUE;
    work.UnseenOwner = work.Owner != NULL && GetForegroundWindow() != work.Owner
                           ? work.Owner
                           : NULL;
    if (App.Console.On)
        ClearConsoleProgress();
    else
        LetWindowsRepaint();
    if (work.ShownPercent != NoPercentShown && work.Owner != NULL)
        SetWindowTextA(work.Owner, AppCaption);
    SetCursor(work.OldCursor);
    work.Running = FALSE;
    work.Ending = FALSE;
    work.Owner = NULL;
    if (work.QuitHeld)
        PostQuitMessage(work.QuitCode);
}

void AskToStopLongWork()
{
    LongWorkState &work = App.LongWork;
    if (!work.Running || work.Ending || work.Asking || work.Stopped)
        return;
    work.Asking = TRUE;
    // The work waits while the user decides, in threads as on the window's
    // own; the question is answered with the usual pointer, and the work
    // goes on under the wait cursor.
    if (work.Going != NULL)
        ResetEvent(work.Going);
    SetCursor(work.OldCursor);
    if (AskYesNo(work.Owner, TextAskStopWork) != IDNO)
        work.Stopped = TRUE;
    SetCursor(work.WaitCursor);
    if (work.Going != NULL)
        SetEvent(work.Going);
    work.Asking = FALSE;
}

bool LongWorkWasStopped()
{
    return App.LongWork.Stopped != FALSE;
}

bool LongWorkIsRunning()
{
    return App.LongWork.Running != FALSE;
}
