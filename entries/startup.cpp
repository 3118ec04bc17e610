#include "startup.h"

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/messages.h"
#include "app/texts.h"
#include "keys/key_store.h"
#include "resources/resource_ids.h"
#include "ui/main_dialog.h"

void RunProgram()
{
    BOOL nameFits = ReadCommandLine(GetCommandLineA());
    // Without a key nothing can be ciphered: the user has been told why.
    if (!LoadKeyState(KeyMayLiveInMemory))
        ExitProcess(0);
    App.Instance = GetModuleHandleA(NULL);
    // A name left out for its length would otherwise show as an empty field
    // with no word of why.
    if (!nameFits)
        ReportError(NULL, OutcomeNameTooLong);
    // Saving the key state belongs to the main window's close handling.
    DialogBoxParamA(App.Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL,
                    MainDialogProc, 0);
    ExitProcess(0);
}
