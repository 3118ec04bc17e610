// The local clock and the conversion to Windows file times.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/win32.h"

namespace {

// The parts of the day default to zero, so a bare date means midnight.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour = 0,
                WORD minute = 0, WORD second = 0, WORD milliseconds = 0)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = milliseconds;
    time.wDayOfWeek = 6; // ignored by the conversion
    return time;
}

// Joins the two 32-bit halves into one number; the cast comes first because the shift needs 64
// bits.
unsigned long long Ticks(const FILETIME &time)
{
    return ((unsigned long long)time.dwHighDateTime << 32) |
           time.dwLowDateTime;
}

struct KnownTime {
    SYSTEMTIME time;
    unsigned long long ticks;
};

class FileTimeTest : public ::testing::TestWithParam<KnownTime> {};

TEST_P(FileTimeTest, CountsHundredNanosecondsSince1601)
{
    // Both halves start as junk, so one that is left unwritten shows even in the 1601 case, where
    // the expected result is zero.
    FILETIME result = {0xDEADBEEF, 0xDEADBEEF};
    ASSERT_TRUE(SystemTimeToFileTime(&GetParam().time, &result));
    EXPECT_EQ(Ticks(result), GetParam().ticks);
    // SYSTEMTIME goes no finer than a millisecond, which is 10000 ticks.
    EXPECT_EQ(Ticks(result) % 10000, 0u);
}

// 1601-03-01 is 31 + 28 = 59 days after the start, and 59 * 864000000000 gives 50976000000000. The
// later dates bring in leap years, with 29 February 2000 itself among them.
INSTANTIATE_TEST_SUITE_P(
    Known, FileTimeTest,
    ::testing::Values(
        KnownTime{Time(1601, 1, 1), 0},
        KnownTime{Time(1601, 1, 1, 0, 0, 0, 1), 10000},
        KnownTime{Time(1601, 3, 1), 50976000000000ull},
        KnownTime{Time(1970, 1, 1), 116444736000000000ull},
        KnownTime{Time(2000, 1, 1), 125911584000000000ull},
        KnownTime{Time(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ull},
        KnownTime{Time(2024, 12, 31, 23, 59, 59, 999),
                  133801631999990000ull}));

class InvalidTimeTest : public ::testing::TestWithParam<SYSTEMTIME> {};

TEST_P(InvalidTimeTest, IsRefused)
{
    FILETIME result = {1, 2};
    EXPECT_FALSE(SystemTimeToFileTime(&GetParam(), &result));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// Each row has one field just outside its range or a day its month lacks. 1900 had no 29 February,
// since a century year is a leap year only when 400 divides it; 2000 had one, so there the 30th is
// tried.
INSTANTIATE_TEST_SUITE_P(
    Fields, InvalidTimeTest,
    ::testing::Values(Time(1600, 12, 31), Time(2000, 0, 1),
                      Time(2000, 13, 1), Time(2000, 1, 0), Time(2000, 1, 32),
                      Time(2000, 4, 31), Time(1900, 2, 29),
                      Time(2001, 2, 29), Time(2000, 2, 30),
                      Time(2000, 1, 1, 24), Time(2000, 1, 1, 0, 60),
                      Time(2000, 1, 1, 0, 0, 60),
                      Time(2000, 1, 1, 0, 0, 0, 1000)));

// In a zone three hours east of UTC, with no summer time, so that the local
// time cannot pass for UTC.
class LocalZone {
public:
    LocalZone()
    {
        const char *old = getenv("TZ");
        hadPrevious_ = old != nullptr;
        // The text is copied before setenv, which may invalidate the pointer getenv returned. The
        // flag keeps an unset TZ apart from an empty one, so the destructor can restore either.
        if (old)
            previous_ = old;
        // In a POSIX TZ string the sign counts westwards, so -3 lies east of UTC. tzset makes the
        // C library take up the change.
        setenv("TZ", "KST-3", 1);
        tzset();
    }
    ~LocalZone()
    {
        if (hadPrevious_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string previous_;
    bool hadPrevious_;
};

// The bounds come from the clock GetLocalTime reads: time() reads a coarser
// one that can lag it by a tick, so the second could turn between them.
time_t WallClockSeconds()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

TEST(LocalTime, IsTheWallClockOfTheLocalZone)
{
    LocalZone zone;
    // The two readings bracket the call, so the time shown must lie between them, however slowly
    // the test runs.
    time_t before = WallClockSeconds();
    SYSTEMTIME now;
    GetLocalTime(&now);
    time_t after = WallClockSeconds();

    struct tm fields = {};
    fields.tm_year = now.wYear - 1900;
    fields.tm_mon = now.wMonth - 1;
    fields.tm_mday = now.wDay;
    fields.tm_hour = now.wHour;
    fields.tm_min = now.wMinute;
    fields.tm_sec = now.wSecond;
    // A negative value leaves it to mktime to find out whether summer time applies.
    fields.tm_isdst = -1;
    time_t shown = mktime(&fields);
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, after);
    // mktime has filled in tm_wday from the date, so this must come after it; both fields count
    // from Sunday as 0.
    EXPECT_EQ(now.wDayOfWeek, fields.tm_wday);
    EXPECT_LT(now.wMilliseconds, 1000);

    FILETIME ticks;
    ASSERT_TRUE(SystemTimeToFileTime(&now, &ticks));
    EXPECT_EQ(Ticks(ticks) % 10000, 0u);
}

} // namespace
