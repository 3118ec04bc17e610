#include "startup.h"

#include "../keys/key_store.h"
#include "../resources/resource_ids.h"
#include "../ui/main_dialog.h"
#include "app_state.h"
#include "command_line.h"

void RunProgram()
{
    ReadCommandLine(GetCommandLineA());
    LoadKeyState();
    App.Instance = GetModuleHandleA(NULL);
    // Saving the key state belongs to the main window's close handling.
    DialogBoxParamA(App.Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL,
                    MainDialogProc, 0);
    ExitProcess(0);
}
