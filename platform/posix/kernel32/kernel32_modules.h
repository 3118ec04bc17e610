// The modules that LoadLibraryA finds: the stand-in has no DLLs, so each
// part above kernel32 that stands in for one of them provides its calls
// here, by name, before the program can look them up. And the resources of
// the program's own module, which Windows maps with the program's image.
#pragma once

#include <stddef.h>
#include <stdint.h>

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

// The program's module (GetModuleHandleA(NULL)) holds these resources from
// now on: the bytes of a .res file as windres writes them, which must stay
// valid. The program's target gives them as it starts; until then the
// module has none.
void ProvideProgramResources(const uint8_t *res, size_t size);
// The bytes of the program's resources; false when it was given none.
bool ProgramResources(const uint8_t **res, size_t *size);

} // namespace kernel32
