/*
 * Checks NextRandom's recurrence, 13 * Seed1 + 111 * Seed2 + 14449 modulo 2^27 + 1, and its
 * shifting of the seeds kept in App.
 */
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "keys/random.h"

namespace {

TEST(KeyGenerator, FromZeroSeedsDrawsTheKnownSequence)
{
    ResetAppState();
    const DWORD expected[] = {14449, 202286, 4248006, 77692273};
    for (DWORD value : expected)
        EXPECT_EQ(NextRandom(), value);
}

TEST(KeyGenerator, ShiftsTheOldFirstSeedIntoTheSecond)
{
    ResetAppState();
    App.Seed1 = 5;
    App.Seed2 = 9;
    DWORD value = NextRandom();
    // The sum, 15513, is below the modulus, so no reduction shows here.
    EXPECT_EQ(value, 13u * 5 + 111u * 9 + 14449);
    EXPECT_EQ(App.Seed1, value);
    EXPECT_EQ(App.Seed2, 5u);
}

TEST(KeyGenerator, LargestSeedsGiveTheExactRemainder)
{
    // 124 * (2^32 - 1) + 14449 needs 39 bits.
    ResetAppState();
    App.Seed1 = 0xFFFFFFFFu;
    App.Seed2 = 0xFFFFFFFFu;
    // 2^32 leaves -32, so the remainder is 124 * -33 + 14449.
    EXPECT_EQ(NextRandom(), 10357u);
}

TEST(KeyGenerator, ValuesNeverUseTheTopFourBits)
{
    ResetAppState();
    App.Seed1 = 0x9E3779B9u;
    App.Seed2 = 0x7F4A7C15u;
    // 2^27 itself is a possible remainder, hence the inclusive bound.
    for (int i = 0; i < 10000; ++i)
        ASSERT_LE(NextRandom(), 134217728u);
}

} // namespace
