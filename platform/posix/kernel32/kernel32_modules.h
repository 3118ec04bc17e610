// The modules that LoadLibraryA finds: the stand-in has no DLLs, so each
// part above kernel32 that stands in for one of them provides its calls
// here, by name, before the program can look them up.
#pragma once

#include <stddef.h>

#include "win32_posix.h"

namespace kernel32 {

struct ModuleCall {
    const char *name;
    FARPROC call;
};

// Makes the module of that file name (compared without regard to case, as
// on Windows) known with its calls. The table must stay valid; providing
// the same table again replaces its count, and another part's table of the
// same module adds its calls to those of the module.
void ProvideModule(const char *fileName, const ModuleCall *calls,
                   size_t count);

} // namespace kernel32
