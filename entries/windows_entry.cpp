// The process entry of the Windows program. There is no C or C++ runtime:
// the linker is told to start here (-e), so nothing runs before this
// routine, and it never returns.

#include "startup.h"

// Windows calls the entry with a stack aligned to 4 bytes only; the
// attribute realigns it for code that the compiler assumes to be aligned.
extern "C" __attribute__((force_align_arg_pointer, noreturn)) void
KestrineStart()
{
    RunProgram();
    // RunProgram ends the process itself; this only tells the compiler so.
    __builtin_unreachable();
}
