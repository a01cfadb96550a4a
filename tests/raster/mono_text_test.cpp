// One-bit text through FreeType: its cell, where its dots land, clipping, and two fonts at once.
#include "raster/mono_text.h"

#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace antsim;

namespace {

// The extents expected below hold for this font file at this size; changing either constant means
// measuring them again.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kPixelsPerEm = 21;
constexpr TColor kBackground = 0xFFFFFFFFu;
constexpr TColor kInk = 0x00102030u;

std::unique_ptr<TDrawing> MakeSurface(int w, int h)
{
    auto s = std::make_unique<TDrawing>();
    s->SetSize(w, h);
    s->UpdateLines();
    s->Clear(kBackground);
    return s;
}

std::vector<TColor> Dots(const TDrawing& s)
{
    std::vector<TColor> dots;
    // Copies Width dots from each row pointer, so any padding between rows stays out of the
    // comparison.
    for (int y = 0; y < s.Height; ++y)
        dots.insert(dots.end(), s.Lines[size_t(y)], s.Lines[size_t(y)] + s.Width);
    return dots;
}

// "Vadok" drawn with a fresh font into a fresh w × h surface at (x, y).
std::unique_ptr<TDrawing> DrawVadok(int w, int h, int x, int y)
{
    auto s = MakeSurface(w, h);
    TMonoFont font;
    // EXPECT is used because a failing ASSERT returns without a value, which does not compile in a
    // function that returns a surface.
    EXPECT_TRUE(font.Open(kFontFile, kPixelsPerEm).IsOk());
    EXPECT_TRUE(font.Draw(*s, x, y, "Vadok", kInk).IsOk());
    return s;
}

TEST(MonoText, CellOfTheSpawnText)
{
    TMonoFont font;
    ASSERT_TRUE(font.Open(kFontFile, kPixelsPerEm).IsOk());
    TTextExtent extent;
    ASSERT_TRUE(font.Measure("Vadok", extent).IsOk());
    EXPECT_EQ(extent.Width, 73); // "V" and "a" kerned closer
    EXPECT_EQ(extent.Height, 25);
    // An ascent of 20 in a height of 25 leaves 5 rows below the baseline.
    EXPECT_EQ(extent.Ascent, 20);
    ASSERT_TRUE(font.Measure("", extent).IsOk());
    EXPECT_EQ(extent.Width, 0);
}

TEST(MonoText, GlyphDotsTakeTheColourAndTheRestStays)
{
    const auto s = DrawVadok(100, 40, 10, 5);
    int ink = 0;
    for (int y = 0; y < s->Height; ++y)
        for (int x = 0; x < s->Width; ++x) {
            const TColor dot = s->GetColor(x, y);
            // Only two values are allowed, so a blended edge dot would fail here.
            ASSERT_TRUE(dot == kInk || dot == kBackground) << x << "," << y;
            if (dot == kInk) {
                ++ink;
                // Within the cell 73 × 25 at (10, 5), give or take a dot of overshoot.
                EXPECT_GE(x, 9);
                EXPECT_LE(x, 10 + 73);
                EXPECT_GE(y, 4);
                EXPECT_LE(y, 5 + 25);
            }
        }
    EXPECT_GT(ink, 200);
}

// A text reaching over any edge draws exactly the part of it that lies on the surface.
TEST(MonoText, ClippedAtEveryEdge)
{
    // The reference cell covers columns 30 to 102 and rows 20 to 44 of a 140 × 70 surface, leaving
    // room on every side so that overshooting dots are not cut off.
    const int left = 30, top = 20;
    const auto whole = DrawVadok(140, 70, left, top);
    const struct {
        // The offsets cross each edge, some two at once, and the last two put the text wholly
        // outside. At x = -70 only the last 3 of the cell's 73 columns remain.
        int X, Y;
    } offsets[] = {{-40, -12}, {-70, 5}, {10, -20}, {40, 5}, {10, 30}, {45, 35}, {-200, 0}, {0, 200}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(std::to_string(o.X) + "," + std::to_string(o.Y));
        const int w = 50, h = 30;
        const auto part = DrawVadok(w, h, o.X, o.Y);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Maps a dot of the clipped picture to the same text dot in the reference: for
                // offset (-40, -12), dot (0, 0) becomes (70, 32). Positions beyond the reference
                // must be background.
                const int wx = x - o.X + left, wy = y - o.Y + top;
                const TColor expected = whole->Contains(wx, wy) ? whole->GetColor(wx, wy) : kBackground;
                ASSERT_EQ(part->GetColor(x, y), expected) << x << "," << y;
            }
    }
}

TEST(MonoText, TwoFontsOnTwoThreadsDrawAsOne)
{
    const auto alone = DrawVadok(100, 40, 10, 5);
    std::vector<std::unique_ptr<TDrawing>> results(2);
    std::vector<std::thread> threads;
    // Each thread opens its own font on every round and writes only its own element of results,
    // which needs no lock because the vector is not resized. The index is captured by value since
    // the loop goes on changing it.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            for (int round = 0; round < 20; ++round)
                results[i] = DrawVadok(100, 40, 10, 5);
        });
    // Both threads must finish before results is read. The comparison sees the picture of the last
    // round.
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(Dots(*result), Dots(*alone));
}

TEST(MonoText, AFontThatCannotBeOpenedIsNamed)
{
    TTempDir dir;
    dir.Write("not-a-font.ttf", "plain text, not a font");
    // Covers a missing file, a file with the wrong content, a directory, and a good font with size
    // 0. Even in the last case the message has to contain the path.
    const struct {
        std::string File;
        int PixelsPerEm;
    } cases[] = {
        {(dir.path() / "missing.ttf").string(), kPixelsPerEm},
        {(dir.path() / "not-a-font.ttf").string(), kPixelsPerEm},
        {dir.path().string(), kPixelsPerEm},
        {kFontFile, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TMonoFont font;
        const TStatus status = font.Open(c.File, c.PixelsPerEm);
        EXPECT_FALSE(status.IsOk());
        EXPECT_NE(status.Message().find(c.File), std::string::npos) << status.Message();
        // A failed Open leaves the font closed, and Measure then reports an error through its
        // status.
        EXPECT_FALSE(font.IsOpen());
        TTextExtent extent;
        EXPECT_FALSE(font.Measure("Vadok", extent).IsOk());
    }
}

} // namespace
