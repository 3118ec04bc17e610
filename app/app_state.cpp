#include "app_state.h"

#include <string.h>

// Built with a section for each variable, as the Windows program is, the
// record would be given zero contents in the program file, buffers and all;
// in .bss it takes no room there.
#ifdef _WIN32
__attribute__((section(".bss")))
#endif
AppState App;

// Cleared in place: a zeroed copy of the record, buffers and all, would
// be larger than a thread's stack. (The Windows program brings its own
// memset, platform/windows/memory.cpp.)
void ResetAppState()
{
    memset(&App, 0, sizeof App);
}
