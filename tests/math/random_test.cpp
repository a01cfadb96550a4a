#include "random.h"

#include <gtest/gtest.h>

TEST(Random, FollowsTheLinearCongruenceFromSeedZero)
{
    ResetRandom();
    // seed := seed × 134775813 + 1; Random(n) is the high half of seed × n.
    struct Draw { int32_t range; int32_t value; uint32_t seed; };
    const Draw draws[] = {
        {200, 0, 1u}, {55, 1, 134775814u}, {155, 133, 3698175007u}, {1000, 202, 870078620u},
        {2147483647, 586093958, 1172187917u},
    };
    for (const Draw& d : draws) {
        EXPECT_EQ(Random(d.range), d.value);
        EXPECT_EQ(RandomSeed(), d.seed);
    }
}

TEST(Random, RealIsSeedTimesTwoToTheMinus32)
{
    ResetRandom();
    EXPECT_EQ(Random(), 0x1p-32L);
    EXPECT_EQ(Random(), 134775814.0L * 0x1p-32L);
}

TEST(Random, ResetRestartsTheSequence)
{
    ResetRandom();
    const int32_t first = Random(1000000);
    const int32_t second = Random(1000000);
    ResetRandom();
    EXPECT_EQ(Random(1000000), first);
    EXPECT_EQ(Random(1000000), second);
}
