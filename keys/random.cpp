#include "random.h"

#include "app/app_state.h"

DWORD NextRandom()
{
    // The sum needs up to 39 bits, so it is formed in 64 bits.
    unsigned long long sum = 13ull * App.Seed1 + 111ull * App.Seed2 + 14449ull;
    DWORD next = (DWORD)(sum % RandomModulus);
    App.Seed2 = App.Seed1;
    App.Seed1 = next;
    return next;
}
