#include "dropped_file.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "app/shell_calls.h"
#include "app/texts.h"
#include "resources/resource_ids.h"

typedef UINT(WINAPI *DragQueryFileProc)(HDROP drop, UINT index, LPSTR name,
                                        UINT size);
typedef void(WINAPI *DragFinishProc)(HDROP drop);

void ReleaseDrop(HDROP drop)
{
    DragFinishProc finish = (DragFinishProc)(void *)ShellCall("DragFinish");
    if (finish != NULL)
        finish(drop);
}

void TakeDroppedFile(HWND window, HDROP drop)
{
    // Under a box or another window it takes no drop, as it takes no click;
    // brought to the front, it would hide them.
    if (!IsWindowEnabled(window)) {
        ReleaseDrop(drop);
        return;
    }
    DragQueryFileProc query =
        (DragQueryFileProc)(void *)ShellCall("DragQueryFileA");
    // The length alone first: a name that does not fit is refused, never
    // read cut short, which could name another file.
    UINT length = query != NULL ? query(drop, 0, NULL, 0) : 0;
    if (length > 0 && length < MAX_PATH)
        length = query(drop, 0, App.DroppedFileName, MAX_PATH);
    ReleaseDrop(drop);
    // The user sees the window the file went to.
    SetForegroundWindow(window);
    if (length >= MAX_PATH) {
        ReportError(window, OutcomeNameTooLong);
    } else if (length > 0) {
        lstrcpyA(App.InFileName, App.DroppedFileName);
        SendDlgItemMessageA(window, IDC_MAIN_FILENAME, WM_SETTEXT, 0,
                            (LPARAM)App.InFileName);
    }
}
