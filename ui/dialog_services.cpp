/*
 * Loads the icon by resource number from App.Instance, which must be set first.
 */
#include "dialog_services.h"

#include "app/app_state.h"

LRESULT SetSmallIcon(HWND window, int iconNumber)
{
    HICON icon = LoadIconA(App.Instance, MAKEINTRESOURCEA(iconNumber));
    return SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)icon);
}
