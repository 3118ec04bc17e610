// LoadLibraryA and GetProcAddress over the modules the stand-in's parts
// provide, and the program's own resources.
#include <string.h>
#include <strings.h>

#include <vector>

#include "kernel32_modules.h"

namespace {

struct ProvidedModule {
    const char *fileName;
    const kernel32::ModuleCall *calls;
    size_t count;
};

// Never shrinks, so that a module's handle, the address of its entry, stays
// valid; reserved so that a new entry never moves the others.
std::vector<ProvidedModule> &Modules()
{
    static std::vector<ProvidedModule> modules;
    if (modules.capacity() == 0)
        modules.reserve(16);
    return modules;
}

// Plain values, set before the program runs, whatever the order in which
// the parts start.
const uint8_t *programResources = NULL;
size_t programResourcesSize = 0;

ProvidedModule *Known(HMODULE module)
{
    for (ProvidedModule &each : Modules())
        if ((HMODULE)(void *)&each == module)
            return &each;
    return NULL;
}

} // namespace

// Each part's table of a module is an entry of its own; the module's
// handle is its first entry, and its calls are those of every entry.
void kernel32::ProvideModule(const char *fileName, const ModuleCall *calls,
                             size_t count)
{
    for (ProvidedModule &each : Modules())
        if (strcasecmp(each.fileName, fileName) == 0 && each.calls == calls) {
            each.count = count;
            return;
        }
    if (Modules().size() < Modules().capacity())
        Modules().push_back({fileName, calls, count});
}

void kernel32::ProvideProgramResources(const uint8_t *res, size_t size)
{
    programResources = res;
    programResourcesSize = size;
}

bool kernel32::ProgramResources(const uint8_t **res, size_t *size)
{
    *res = programResources;
    *size = programResourcesSize;
    return programResources != NULL;
}

extern "C" HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
    if (name != NULL)
        for (ProvidedModule &each : Modules())
            if (strcasecmp(each.fileName, name) == 0)
                return (HMODULE)(void *)&each;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    ProvidedModule *known = Known(module);
    if (known == NULL) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    // A call is looked up by name; the program never asks by ordinal.
    if ((uintptr_t)name > 0xFFFF)
        for (const ProvidedModule &each : Modules())
            if (strcasecmp(each.fileName, known->fileName) == 0)
                for (size_t i = 0; i < each.count; ++i)
                    if (strcmp(each.calls[i].name, name) == 0)
                        return each.calls[i].call;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return NULL;
}
