// The Linux program's entry: the same program as on Windows, given the
// command line Windows would give it, with its windows on the desktop's
// display; without one it ends at once. Only --help and --version, alone,
// are answered here instead.
#include <stdio.h>

#include "app/startup.h"
#include "app/texts.h"
#include "gtk_display.h"
#include "information_request.h"
#include "posix_entry.h"
#include "shell_association.h"

int main(int argc, char **argv)
{
    // Answered before GTK looks at the arguments, so that they work with no
    // display as well.
    int exitCode = 0;
    if (AnswerInformationRequest(argc, argv, &exitCode))
        return exitCode;
    // GTK takes its own options out of the arguments first. Without a
    // display the program could show neither a window nor a message: it
    // says so once, on its standard error, and ends before it touches
    // anything, the key store included.
    if (!StartGtkDisplay(&argc, &argv)) {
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
