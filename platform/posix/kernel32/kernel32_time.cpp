// The local clock, the milliseconds since the system started and the
// Windows file time scale.
#include <string.h>
#include <time.h>

#include "kernel32_handles.h"

namespace {

const WORD LastYear = 30827; // the last year Windows converts

bool IsLeapYear(unsigned year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(unsigned year, unsigned month)
{
    static const unsigned days[12] = {31, 28, 31, 30, 31, 30,
                                      31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidTime(const SYSTEMTIME &time)
{
    return time.wYear >= 1601 && time.wYear <= LastYear &&
           time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 &&
           time.wDay <= DaysInMonth(time.wYear, time.wMonth) &&
           time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 &&
           time.wMilliseconds < 1000;
}

// Days from 1601-01-01, the first day of a 400-year cycle of the Gregorian
// calendar, to the given date.
unsigned long long DaysSince1601(unsigned year, unsigned month, unsigned day)
{
    unsigned long long years = year - 1601;
    unsigned long long days =
        years * 365 + years / 4 - years / 100 + years / 400;
    for (unsigned m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days + day - 1;
}

} // namespace

extern "C" void WINAPI GetLocalTime(LPSYSTEMTIME time)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    memset(time, 0, sizeof *time);
    if (localtime_r(&now.tv_sec, &local) == NULL)
        return;
    time->wYear = (WORD)(local.tm_year + 1900);
    time->wMonth = (WORD)(local.tm_mon + 1);
    time->wDayOfWeek = (WORD)local.tm_wday;
    time->wDay = (WORD)local.tm_mday;
    time->wHour = (WORD)local.tm_hour;
    time->wMinute = (WORD)local.tm_min;
    // A leap second is shown as the last second of its minute, as Windows
    // has no second 60.
    time->wSecond = (WORD)(local.tm_sec > 59 ? 59 : local.tm_sec);
    time->wMilliseconds = (WORD)(now.tv_nsec / 1000000);
}

extern "C" BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME *time,
                                            LPFILETIME fileTime)
{
    if (time == NULL || fileTime == NULL || !IsValidTime(*time)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    unsigned long long seconds =
        DaysSince1601(time->wYear, time->wMonth, time->wDay) * 86400ull +
        time->wHour * 3600ull + time->wMinute * 60ull + time->wSecond;
    unsigned long long ticks =
        seconds * 10000000ull + time->wMilliseconds * 10000ull;
    fileTime->dwLowDateTime = (DWORD)ticks;
    fileTime->dwHighDateTime = (DWORD)(ticks >> 32);
    return TRUE;
}

// --- The milliseconds since start ----------------------------------------

// Milliseconds since the system started, wrapping to zero after about 49.7
// days as on Windows.
extern "C" DWORD WINAPI GetTickCount(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long milliseconds =
        (unsigned long long)now.tv_sec * 1000u + now.tv_nsec / 1000000;
    return (DWORD)milliseconds;
}
