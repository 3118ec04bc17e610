#include "main_dialog.h"

// Placeholder until the windows are built.
INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam)
{
    (void)window;
    (void)message;
    (void)wParam;
    (void)lParam;
    return 0;
}
