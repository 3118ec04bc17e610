#include "main_dialog.h"

#include "app/app_state.h"
#include "app/long_work.h"
#include "keys/key_store.h"
#include "resources/resource_ids.h"
#include "about_dialog.h"
#include "dialog_services.h"
#include "dropped_file.h"
#include "main_commands.h"
#include "options_dialog.h"

// Runs on Quit, on WM_CLOSE and again on WM_DESTROY: saving the same key
// state twice is harmless, and ending an ended window does nothing.
static void CloseMainWindow(HWND window)
{
    SaveKeyState();
    EndDialog(window, 0);
}

static void ShowInitialName(HWND window)
{
    SetSmallIcon(window, IDI_MAIN);
    if (App.InFileName[0] != '\0')
        SendDlgItemMessageA(window, IDC_MAIN_FILENAME, WM_SETTEXT, 0,
                            (LPARAM)App.InFileName);
}

// Matched on the whole wParam: only a click (notification code 0) on one of
// the buttons is a command. IDOK and IDCANCEL, which Enter and Esc send,
// match nothing.
static void RunCommand(HWND window, WPARAM command)
{
    switch (command) {
    case IDC_MAIN_OPEN:
        OpenInFile(window);
        break;
    case IDC_MAIN_CIPHER:
        CipherNamedFile(window);
        break;
    case IDC_MAIN_DECIPHER:
        DecipherNamedFile(window);
        break;
    case IDC_MAIN_OPTIONS:
        DialogBoxParamA(App.Instance, MAKEINTRESOURCEA(IDD_OPTIONS), window,
                        OptionsDialogProc, 0);
        break;
    case IDC_MAIN_ABOUT:
        DialogBoxParamA(App.Instance, MAKEINTRESOURCEA(IDD_ABOUT), window,
                        AboutDialogProc, 0);
        break;
    case IDC_MAIN_QUIT:
        CloseMainWindow(window);
        break;
    }
}

// While a file is worked on, a command or a drop that still reaches the
// window is dropped, as the keys and clicks are; a request to close asks
// whether to stop the work, and never closes the window.
static bool HeldDuringWork(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_CLOSE:
        AskToStopLongWork();
        return true;
    case WM_DROPFILES:
        ReleaseDrop((HDROP)wParam);
        return true;
    case WM_COMMAND:
        return true;
    }
    return false;
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam)
{
    (void)lParam;
    if (LongWorkIsRunning() && HeldDuringWork(message, wParam))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        ShowInitialName(window);
        break;
    case WM_COMMAND:
        RunCommand(window, wParam);
        break;
    case WM_DROPFILES:
        TakeDroppedFile(window, (HDROP)wParam);
        break;
    case WM_CLOSE:
    case WM_DESTROY:
        CloseMainWindow(window);
        break;
    }
    return 0;
}
