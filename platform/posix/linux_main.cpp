// The Linux program's entry: the same program as on Windows, given the
// command line Windows would give it, with its windows on the desktop's
// display, or none when no display can be opened. The requests of the
// command line's first words (--help, --version, --cipher, --decipher) are
// answered without a window.
#include "app/batch.h"
#include "app/startup.h"
#include "gtk_display.h"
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
    // GTK takes its own options out of the arguments first.
    StartGtkDisplay(&argc, &argv);
    SetCommandLineFromArguments(argc, argv);
    // As on Windows, the shell reads the association from the registry's
    // class keys; here it writes the desktop's files when they change.
    ObserveRegistryCommits();
    RunProgram();
    return 0;
}
