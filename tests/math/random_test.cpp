/*
 * Pins a 32-bit generator to exact draws, reals and seeds. A draw first advances the public Seed
 * and then scales it, so the tests can read the state after a draw or hand it to another source to
 * continue the sequence.
 */
#include "math/random.h"

#include <gtest/gtest.h>

using namespace antsim;

TEST(Random, FollowsTheLinearCongruenceFromSeedZero)
{
    TRandomSource random;
    // seed := seed × 134775813 + 1; Random(n) is the high half of seed × n.
    struct Draw { int32_t range; int32_t value; uint32_t seed; };
    // The rows form one sequence, so their order matters: the second multiplies seed 134775814 by
    // 55, giving 7412669770, whose high half is 1.
    const Draw draws[] = {
        {200, 0, 1u}, {55, 1, 134775814u}, {155, 133, 3698175007u}, {1000, 202, 870078620u},
        {2147483647, 586093958, 1172187917u},
    };
    for (const Draw& d : draws) {
        EXPECT_EQ(random.Random(d.range), d.value);
        EXPECT_EQ(random.Seed, d.seed);
    }
}

TEST(Random, RealIsSeedTimesTwoToTheMinus32)
{
    TRandomSource random;
    EXPECT_EQ(random.Random(), 0x1p-32L);
    EXPECT_EQ(random.Random(), 134775814.0L * 0x1p-32L);
}

TEST(Random, SourcesAreIndependentAndRestartFromTheirSeed)
{
    TRandomSource a, b;
    const int32_t first = a.Random(1000000);
    const int32_t second = a.Random(1000000);
    EXPECT_EQ(b.Random(1000000), first) << "drawing from one source leaves another untouched";
    TRandomSource c(a.Seed), d(1u);
    EXPECT_EQ(c.Random(1000000), a.Random(1000000));
    EXPECT_EQ(d.Random(1000000), second) << "seed 1 is the state after the first draw from 0";
}
