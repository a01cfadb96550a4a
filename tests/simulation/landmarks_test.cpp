/*
 * Checks how stones, food heaps and nests are created and how they look once the map has rendered
 * them. Creation tests rewind the world's seed and repeat the expected draws, which shows both the
 * values and how far the generator moved. Drawing tests put a landmark on the map, call Render and
 * compare pixels of the back buffer; Render must come after the last change to the landmark.
 */
#include "tests/simulation/world_fixture.h"
#include "tests/test_support.h"

using namespace antsim;

namespace {

class LandmarkTest : public WorldTest {
protected:
    LandmarkTest()
    {
        const TStatus status = LoadWorldPictures(GeneratedDataDir().string(), world.Pictures);
        // A fatal ASSERT cannot be used in a constructor, so a failed load is only reported here.
        EXPECT_TRUE(status.IsOk()) << status.Message();
    }

    // The columns holding `color` in row y of the frame, as [first, last + 1); {-1, 0} if none.
    std::pair<int, int> Span(int y, TColor color) const
    {
        int first = -1, last = -1;
        for (int x = 0; x < map.BackBuffer->Width; ++x)
            if (map.BackBuffer->GetColor(x, y) == color) {
                if (first < 0)
                    first = x;
                // Gaps do not end the span: a nest's grey row counts as 90 to 110 although black
                // lies between.
                last = x;
            }
        return {first, last + 1};
    }
};

} // namespace

TEST_F(LandmarkTest, CreationDraws)
{
    const uint32_t start = world.Rng.Seed;
    TObstaculo stone(world.Rng, *world.Pictures);
    const uint32_t afterStone = world.Rng.Seed;
    world.Rng.Seed = start;
    EXPECT_EQ(stone.StoneIndex, world.Rng.Random(int32_t(world.Pictures->StoneSprites.size())));
    EXPECT_EQ(stone.Radius, 15.0f);

    world.Rng.Seed = afterStone;
    TComida heap(world.Rng);
    world.Rng.Seed = afterStone;
    EXPECT_EQ(heap.Radius, static_cast<float>(world.Rng.Random() * 10 + 5));
    EXPECT_GE(heap.Radius, 5.0f);
    // Random() stays below 1, yet a sum such as 14.999999998 becomes 15 when rounded to float, so
    // the upper bound is included.
    EXPECT_LE(heap.Radius, 15.0f);

    const uint32_t beforeNest = world.Rng.Seed;
    TCueva nest;
    EXPECT_EQ(world.Rng.Seed, beforeNest);
    EXPECT_EQ(nest.Radius, 10.0f);
    EXPECT_TRUE(nest.Position.X == 0 && nest.CellCol == -1);
}

TEST_F(LandmarkTest, WithOneStonePictureEveryStoneStillDrawsOnce)
{
    // The lists are cut on a copy, sprites and masks alike, since a stone's index has to fit both.
    auto one = std::make_shared<TWorldPictures>(*world.Pictures);
    one->StoneSprites.resize(1);
    one->StoneMasks.resize(1);
    world.Pictures = one;
    for (int i = 0; i < 3; ++i) {
        const uint32_t before = world.Rng.Seed;
        TObstaculo stone(world.Rng, *world.Pictures);
        EXPECT_EQ(stone.StoneIndex, 0);
        // With one picture the draw can only give 0, but it must still advance the seed so that
        // later draws do not depend on the number of pictures.
        EXPECT_NE(world.Rng.Seed, before);
    }
}

TEST_F(LandmarkTest, StoneDrawsItsShadowThenItselfThroughTheMask)
{
    TObstaculo& stone = AddLandmark<TObstaculo>(100, 100);
    map.Render();
    const TDrawing& frame = *map.BackBuffer;
    const TDrawing& sprite = *world.Pictures->StoneSprites[size_t(stone.StoneIndex)];
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            // The window starts at 80: the sprite's corner is at 100 - 15 = 85, and its shadow
            // lies five pixels further on both axes.
            const int fx = 80 + x, fy = 80 + y;
            // The bounds come first so that GetColor is asked only for pixels within the sprite;
            // colour 0 there means see-through.
            const bool onStone = x >= 5 && y >= 5 && x - 5 < sprite.Width && y - 5 < sprite.Height &&
                                 sprite.GetColor(x - 5, y - 5) != 0;
            const bool onShadow = x >= 10 && y >= 10 && x - 10 < sprite.Width &&
                                  y - 10 < sprite.Height && sprite.GetColor(x - 10, y - 10) != 0;
            TColor expected = map.Background->GetColor(fx, fy);
            if (onStone)
                expected = sprite.GetColor(x - 5, y - 5);
            else if (onShadow)
                expected = world.Pictures->ShadowSurface->GetColor(fx, fy);
            ASSERT_EQ(frame.GetColor(fx, fy), expected) << fx << "," << fy;
        }
}

TEST_F(LandmarkTest, HeapRadiusRoundsHalfToEvenForItsBox)
{
    struct Case { float radius; int first, last; };
    // Radius 12.5 → r 12: columns 388 … 411; 13.5 → r 14: 386 … 413; worn down to 0.5 → r 0: nothing.
    const Case cases[] = {{12.5f, 388, 412}, {13.5f, 386, 414}, {0.5f, -1, 0}};
    for (const Case& c : cases) {
        TComida& heap = AddLandmark<TComida>(400, 300);
        // Replaces the random radius from creation.
        heap.Radius = c.radius;
        map.Render();
        EXPECT_EQ(Span(300, 0xFFFFFF), std::make_pair(c.first, c.last)) << c.radius;
        // Otherwise the wider heap of an earlier case would still show in the row measured next.
        map.Remove(&heap);
    }
}

TEST_F(LandmarkTest, NestIsAGreyRimAroundABlackHole)
{
    AddLandmark<TCueva>(100, 100);
    map.Render();
    // Outer box (90, 90, 110, 110), inner box (93, 93, 108, 108).
    EXPECT_EQ(Span(100, 0x808080).first, 90);
    EXPECT_EQ(Span(100, 0x808080).second, 110);
    // The hole keeps the grey pen: its outline at columns 93 and 107 is grey, its inside black.
    EXPECT_EQ(Span(100, 0x000000), std::make_pair(94, 107));
    // The square takes in a margin of five pixels around the nest; the top byte must be zero there
    // too.
    for (int y = 85; y < 115; ++y)
        for (int x = 85; x < 115; ++x)
            EXPECT_EQ(map.BackBuffer->GetColor(x, y) >> 24, 0u);
}
