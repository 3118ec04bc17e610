#include "app_state.h"

// Built with a section for each variable, as the Windows program is, the
// record would be given zero contents in the program file, buffers and all;
// in .bss it takes no room there.
#ifdef _WIN32
__attribute__((section(".bss")))
#endif
AppState App;

void ResetAppState()
{
    App = AppState();
}
