#include "options_dialog.h"

#include "app/long_work.h"
#include "app/messages.h"
#include "app/texts.h"
#include "options/association.h"
#include "options/conf_file.h"
#include "resources/resource_ids.h"
#include "dialog_services.h"

// Anything but No, a failed box included, counts as consent.
static bool Agrees(HWND window, LPCSTR question)
{
    return AskYesNo(window, question) != IDNO;
}

// Setting or removing the association can keep the desktop busy for some
// seconds (the Linux program refreshes its caches): the wait cursor shows
// meanwhile, and a click then starts nothing.
static bool RunAssociationCommand(HWND window, bool (*command)())
{
    BeginLongWork(window);
    bool done = command();
    EndLongWork();
    return done;
}

// Matched on the whole wParam, as in the main window.
static void RunCommand(HWND window, WPARAM command)
{
    switch (command) {
    case IDC_OPTIONS_MAKE_CONF:
        MakeConfFile(window);
        break;
    case IDC_OPTIONS_LOAD_CONF:
        if (Agrees(window, TextAskLoadConf))
            LoadConfFile(window);
        break;
    case IDC_OPTIONS_SET_ASSOCIATION:
        if (Agrees(window, TextAskSetAssociation)) {
            if (RunAssociationCommand(window, SetAssociation))
                ShowMessage(window, OutcomeAssociationSet);
            else
                ReportError(window, OutcomeAssociationNotSet);
        }
        break;
    case IDC_OPTIONS_REMOVE_ASSOCIATION:
        if (Agrees(window, TextAskRemoveAssociation)) {
            if (RunAssociationCommand(window, RemoveAssociation))
                ShowMessage(window, OutcomeAssociationRemoved);
            else
                ReportError(window, OutcomeAssociationNotRemoved);
        }
        break;
    case IDC_OPTIONS_QUIT:
        EndDialog(window, 0);
        break;
    }
}

INT_PTR CALLBACK OptionsDialogProc(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return (INT_PTR)SetSmallIcon(window, IDI_OPTIONS);
    case WM_COMMAND:
        RunCommand(window, wParam);
        break;
    case WM_CLOSE:
    case WM_DESTROY:
        EndDialog(window, 0);
        break;
    }
    return 0;
}
