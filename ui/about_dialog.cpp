/*
 * Fills the licence field when the box opens, and ends the box on OK, close or destroy.
 */
#include "about_dialog.h"

#include "resources/resource_ids.h"
#include "dialog_services.h"
#include "licence_notice.h"

INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        SetSmallIcon(window, IDI_OPTIONS);
        // The TRUE that WM_SETTEXT gives on success is passed back, so Windows sets the default
        // focus.
        return (INT_PTR)SendDlgItemMessageA(window, IDC_ABOUT_LICENCE,
                                            WM_SETTEXT, 0,
                                            (LPARAM)LicenceNotice);
    case WM_COMMAND:
        // Only OK; Esc's IDCANCEL and every other command do nothing.
        if (wParam == IDC_ABOUT_OK)
            EndDialog(window, 0);
        break;
    case WM_CLOSE:
    case WM_DESTROY:
        EndDialog(window, 0);
        break;
    }
    // Zero leaves the message to the default dialog handling.
    return 0;
}
