// The Linux program's entry: the same program as on Windows, given the
// command line Windows would give it, with its windows on the desktop's
// display; without one it says so and ends. The command line's requests
// (--help, --version, --cipher, --decipher, the key's) and its mistakes
// are answered without a window.
#include <stdio.h>

#include "batch.h"
#include "display_module.h"
#include "startup.h"
#include "app/texts.h"
#include "posix_entry.h"
#include "shell_association.h"

int main(int argc, char **argv)
{
    // Read before GTK looks at the arguments, so that they work with no
    // display as well.
    SetCommandLineFromArguments(argc, argv);
    BOOL replace = FALSE;
    const char *files = "";
    CommandLineRequest request = ReadCommandLineRequest(GetCommandLineA(), &replace, &files);
    if (request != OpenWindow)
        return RunCommandLineRequest(request, replace, files);
    // GTK, loaded only now, takes its own options out of the arguments
    // first. Without a display the program could show neither a window nor
    // a message: it says so once, on its standard error, and ends before it
    // touches anything, the key store included.
    StartDisplayCall startDisplay = LoadDisplayModule();
    if (startDisplay == NULL)
        return 1;
    if (!startDisplay(&ProgramDisplayCalls(), &argc, &argv)) {
        fputs(TextNoDisplay, stderr);
        return 1;
    }
    SetCommandLineFromArguments(argc, argv);
    // As on Windows, the shell reads the association from the registry's
    // class keys; here it writes the desktop's files when they change.
    ObserveRegistryCommits();
    RunProgram();
    return 0;
}
