/*
 * Stands between the program's GetTickCount calls and the system's clock: while driven, a call
 * answers the stored tick and then adds the step, so DriveTickCount(100, 5) gives 100, 105, 110.
 */
#include "driven_clock.h"

namespace {

bool tickIsDriven = false;
DWORD drivenTick = 0;
DWORD drivenStep = 0;

} // namespace

extern "C" DWORD WINAPI __real_GetTickCount(void);

extern "C" DWORD WINAPI __wrap_GetTickCount(void)
{
    if (!tickIsDriven)
        return __real_GetTickCount();
    DWORD tick = drivenTick;
    drivenTick += drivenStep;
    return tick;
}

void DriveTickCount(DWORD tick, DWORD step)
{
    tickIsDriven = true;
    drivenTick = tick;
    drivenStep = step;
}

void UseSystemTickCount()
{
    tickIsDriven = false;
    drivenTick = 0;
    drivenStep = 0;
}
