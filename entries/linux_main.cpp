// The Linux program's entry: the same program as on Windows, given the
// command line Windows would give it, with its windows on the desktop's
// display; without one it says so and ends. The command line's requests
// (--help, --version, --cipher, --decipher, the key's) and its mistakes
// are answered without a window.
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "batch.h"
#include "startup.h"
#include "app/texts.h"
#include "gtk_display.h"
#include "posix_entry.h"
#include "shell_association.h"

namespace {

const char DisplayModule[] = "kestrine-display.so";
// Where an install puts it, from the program's own folder; a build keeps
// it beside the program.
const char InstalledDisplayFolder[] = "../lib/kestrine/modules";

// Loads the display module from the program's own folder, or from where
// an install puts it, never by a search path; its entry, or NULL after
// telling why.
StartDisplayCall LoadDisplayModule()
{
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    self[length > 0 ? length : 0] = '\0';
    char *slash = strrchr(self, '/');
    if (slash == NULL) {
        fprintf(stderr, "%s/proc/self/exe cannot be read !\n",
                TextNoDisplayModule);
        return NULL;
    }
    slash[1] = '\0';
    char path[PATH_MAX + sizeof InstalledDisplayFolder + sizeof DisplayModule];
    snprintf(path, sizeof path, "%s%s", self, DisplayModule);
    if (access(path, F_OK) != 0)
        snprintf(path, sizeof path, "%s%s/%s", self, InstalledDisplayFolder,
                 DisplayModule);
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    void *entry = module != NULL ? dlsym(module, START_GTK_DISPLAY) : NULL;
    if (entry == NULL) {
        fprintf(stderr, "%s%s !\n", TextNoDisplayModule, dlerror());
        return NULL;
    }
    return (StartDisplayCall)entry;
}

} // namespace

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
    if (!startDisplay(&argc, &argv)) {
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
