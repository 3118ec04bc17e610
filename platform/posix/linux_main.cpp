// The Linux program's entry: the same program as on Windows, given the
// command line Windows would give it.
#include "../../app/startup.h"
#include "posix_entry.h"

int main(int argc, char **argv)
{
    SetCommandLineFromArguments(argc, argv);
    RunProgram();
    return 0;
}
