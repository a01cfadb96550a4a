/*
 * Checks a 32-bit pixel surface dot by dot: fills and frames, run masks cut out by a key colour,
 * masked and plain copies, and ellipses and text drawn through its canvas. MakeSurface calls
 * SetSize, UpdateLines and Clear, in that order, so the dots start with a known value. A drawing
 * call then changes some of them, and GetColor, CountDots and RowSpan read the result back.
 * BuildMask turns one surface into a list of runs, which DrawMasked and CopyMasked apply to
 * another.
 */
#include "raster/drawing.h"

#include <gtest/gtest.h>

using namespace antsim;

namespace {

constexpr TColor kQ = 0x00123456;
constexpr TColor kBase = 0x00ABCDEF;

// A w × h surface with every dot kBase.
std::unique_ptr<TDrawing> MakeSurface(int w, int h, TColor fill = kBase)
{
    auto s = std::make_unique<TDrawing>();
    s->SetSize(w, h);
    s->UpdateLines();
    s->Clear(fill);
    return s;
}

int CountDots(const TDrawing& s, TColor color)
{
    // The comparison adds 0 or 1 and covers all 32 bits, so a dot that differs only in its top
    // byte is not counted.
    int n = 0;
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            n += s.GetColor(x, y) == color;
    return n;
}

// The columns that hold `color` in row y, as a half-open span [first, last + 1).
std::pair<int, int> RowSpan(const TDrawing& s, int y, TColor color)
{
    // Without a match the result is {-1, 0}, so a negative first marks an empty row. Gaps are not
    // noticed: matches at 2 and 5 alone give {2, 6}.
    int first = -1, last = -1;
    for (int x = 0; x < s.Width; ++x)
        if (s.GetColor(x, y) == color) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last + 1};
}

} // namespace

TEST(PackColor, PutsAlphaRedGreenBlueFromTheTop)
{
    // The arguments run alpha, blue, green, red, the reverse of the byte order below alpha: 200
    // comes last but lands as C8 just under the top byte.
    EXPECT_EQ(PackColor(255, 100, 255, 200), 0xFFC8FF64u);
    EXPECT_EQ(PackColor(0, 1, 2, 3), 0x00030201u);
}

TEST(Drawing, NewSurfaceIsEmptyUntilSizedAndUpdated)
{
    TDrawing s;
    EXPECT_EQ(s.Width, 0);
    EXPECT_EQ(s.Height, 0);
    EXPECT_TRUE(s.Lines.empty());
    s.Clear(kQ); // writes nothing on 0 × 0
    s.SetSize(20, 10);
    s.UpdateLines();
    EXPECT_EQ(s.Width, 20);
    EXPECT_EQ(s.Height, 10);
    ASSERT_EQ(s.Lines.size(), 10u);
    // The row table points into the bitmap's own storage, so dots written through either one are
    // seen by the other.
    EXPECT_EQ(reinterpret_cast<uchar*>(s.Lines[0]), s.Bitmap.scanLine(0));
    EXPECT_TRUE(s.OwnsBitmap);
}

TEST(Drawing, FillRectIncludesBoundsAndIgnoresEmptyRanges)
{
    struct Case { int x1, y1, x2, y2, dots; };
    // Both corners belong to the rectangle: (1, 1) to (3, 2) is 3 columns by 2 rows, 6 dots. A
    // second corner left of or above the first gives none.
    const Case cases[] = {
        {2, 3, 2, 3, 1}, {5, 0, 4, 9, 0}, {0, 5, 9, 4, 0}, {1, 1, 3, 2, 6}, {0, 0, 9, 9, 100},
    };
    for (const Case& c : cases) {
        auto s = MakeSurface(10, 10);
        s->FillRect(c.x1, c.y1, c.x2, c.y2, kQ);
        EXPECT_EQ(CountDots(*s, kQ), c.dots) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
    auto s = MakeSurface(10, 10);
    s->FillRect(2, 3, 2, 3, kQ);
    EXPECT_EQ(s->GetColor(2, 3), kQ);
}

TEST(Drawing, FrameRectDrawsOnlyTheOutline)
{
    auto s = MakeSurface(12, 12);
    s->FrameRect(0, 0, 10, 10, kQ);
    // Inclusive corners make an 11 × 11 square, whose outline is 4 × 10 = 40 dots with each corner
    // counted once.
    EXPECT_EQ(CountDots(*s, kQ), 40);
    for (int y = 1; y < 10; ++y)
        for (int x = 1; x < 10; ++x)
            EXPECT_EQ(s->GetColor(x, y), kBase);
    auto line = MakeSurface(12, 12);
    line->FrameRect(3, 1, 3, 7, kQ);
    // With equal x bounds both sides fall on one column, rows 1 to 7.
    EXPECT_EQ(CountDots(*line, kQ), 7);
}

TEST(Drawing, SetColorAddressesColumnThenRow)
{
    auto s = MakeSurface(6, 6);
    s->SetColor(4, 1, kQ);
    EXPECT_EQ(s->GetColor(4, 1), kQ);
    EXPECT_EQ(s->GetColor(1, 4), kBase);
}

TEST(Drawing, ScanRunsFollowsRowsAndStopsAtTheRightEdge)
{
    const TColor key = 0x00000000, a = 1, b = 2, d = 3, e = 4;
    auto s = MakeSurface(3, 2);
    const TColor dots[2][3] = {{key, a, b}, {d, key, e}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            s->SetColor(x, y, dots[y][x]);
    // The stale entry must be gone afterwards, since BuildMask replaces the list and does not
    // append to it.
    TCoordsArray runs{{9, 9, 9}};
    s->BuildMask(key, runs);
    ASSERT_EQ(runs.size(), 3u);
    // ByteCount is four per dot: a and b side by side in row 0 make one run of 8, while the key
    // dot in row 1 splits d and e into two runs of 4.
    const TCoordsRun expected[] = {{1, 0, 8}, {0, 1, 4}, {2, 1, 4}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].X, expected[i].X);
        EXPECT_EQ(runs[i].Y, expected[i].Y);
        EXPECT_EQ(runs[i].ByteCount, expected[i].ByteCount);
    }

    // A run reaching the right edge ends there; the next row's first dot starts a new one.
    auto full = MakeSurface(2, 2, a);
    full->BuildMask(key, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].X, 0);
    EXPECT_EQ(runs[1].Y, 1);
    EXPECT_EQ(runs[1].ByteCount, 8);
}

TEST(Drawing, BuildMaskOfAllKeyIsEmptyAndStoresTheKey)
{
    auto s = MakeSurface(4, 4, kQ);
    TCoordsArray runs{{1, 1, 4}};
    s->BuildMask(kQ, runs);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(s->KeyColor, kQ);
    // The key compared against here is the one BuildMask has just stored, so this check must
    // follow that call.
    EXPECT_FALSE(s->DiffersFromKey(kQ));
    EXPECT_TRUE(s->DiffersFromKey(kQ | 0x01000000u)); // the top byte counts too
}

TEST(Drawing, DrawMaskedAndCopyMaskedMoveExactlyTheMaskedDots)
{
    auto sprite = MakeSurface(4, 3, 0);
    sprite->SetColor(1, 0, 0x11);
    sprite->SetColor(2, 0, 0x22);
    sprite->SetColor(3, 2, 0x33);
    TCoordsArray mask;
    sprite->BuildMask(0, mask);

    auto target = MakeSurface(10, 10);
    target->DrawMasked(5, 6, *sprite, mask);
    // The mask holds three dots, so 100 - 3 = 97 keep the background.
    EXPECT_EQ(CountDots(*target, kBase), 97);
    EXPECT_EQ(target->GetColor(6, 6), 0x11u);
    EXPECT_EQ(target->GetColor(7, 6), 0x22u);
    EXPECT_EQ(target->GetColor(8, 8), 0x33u);

    auto source = MakeSurface(10, 10);
    // Each dot encodes its own position as 100 × row + column, so a copied value tells where it
    // came from. None of them equals kBase, which keeps the count below exact.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source->SetColor(x, y, TColor(100 * y + x));
    auto copy = MakeSurface(10, 10);
    // The first offset pair places the mask on the target, the last pair on the source: sprite dot
    // (3, 2) goes to (4, 4) and is read from (6, 6), hence 606.
    copy->CopyMasked(1, 2, *source, mask, 3, 4);
    EXPECT_EQ(CountDots(*copy, kBase), 97);
    EXPECT_EQ(copy->GetColor(2, 2), 404u); // sprite dot (1, 0): target (2, 2), source (4, 4)
    EXPECT_EQ(copy->GetColor(3, 2), 405u);
    EXPECT_EQ(copy->GetColor(4, 4), 606u);
}

TEST(Drawing, CopyAtCoversTheSourceRectangle)
{
    auto source = MakeSurface(3, 2, kQ);
    auto target = MakeSurface(8, 8);
    target->CopyAt(4, 5, *source);
    EXPECT_EQ(CountDots(*target, kQ), 6);
    EXPECT_EQ(target->GetColor(4, 5), kQ);
    EXPECT_EQ(target->GetColor(6, 6), kQ);
    // Three columns from x = 4 end at 6, so 7 is the first column left alone.
    EXPECT_EQ(target->GetColor(7, 6), kBase);
}

TEST(Canvas, EllipseBoxExcludesItsRightColumnAndBottomRowAndClearsTheTopByte)
{
    auto s = MakeSurface(60, 60, 0);
    s->Canvas.BrushColor = 0x808080;
    s->Canvas.PenColor = 0x808080;
    s->Canvas.Ellipse(10, 20, 30, 40);
    // Drawn through the painter, read through the old row table: the storage did not move.
    EXPECT_EQ(RowSpan(*s, 30, 0x808080), std::make_pair(10, 30));
    // The starting values lie outside the surface on opposite sides, so an ellipse that drew
    // nothing would fail both checks.
    int top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
        if (RowSpan(*s, y, 0x808080).first >= 0) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_EQ(top, 20);
    EXPECT_EQ(bottom, 39);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            EXPECT_EQ(s->GetColor(x, y) & 0xFF000000u, 0u);
}

TEST(Canvas, DegenerateEllipseBoxes)
{
    auto s = MakeSurface(20, 20, 0);
    s->Canvas.PenColor = s->Canvas.BrushColor = 0xFFFFFF;
    s->Canvas.Ellipse(5, 5, 5, 5); // empty box: nothing
    EXPECT_EQ(CountDots(*s, 0xFFFFFF), 0);
    s->Canvas.Ellipse(5, 5, 6, 6); // one dot
    EXPECT_EQ(CountDots(*s, 0xFFFFFF), 1);
    EXPECT_EQ(s->GetColor(5, 5), 0xFFFFFFu);
    s->Canvas.Ellipse(-10, -10, 4, 4); // clipped at the edge, no crash
    // The single dot at (5, 5) is still there and lies outside this box, so a count above 1 proves
    // that the visible part was drawn.
    EXPECT_GT(CountDots(*s, 0xFFFFFF), 1);
}

TEST(Canvas, TextIsVisibleAtOnceWithBlackGlyphsOnTheBrush)
{
    // The fill has its top byte set, while the text's white background has it clear, so cell dots
    // and untouched dots can be told apart.
    auto s = MakeSurface(120, 40, 0xFFFFFFFFu);
    s->Canvas.Font = QFont("DejaVu Sans", 16);
    // Smoothed edges would produce shades between black and white, which the exact colour counts
    // would miss.
    s->Canvas.Font.setStyleStrategy(QFont::NoAntialias);
    s->Canvas.TextOut(2, 2, "Vadok");
    const int width = s->Canvas.TextWidth("Vadok");
    const int height = s->Canvas.TextHeight("Vadok");
    EXPECT_GT(CountDots(*s, 0), 20);
    EXPECT_GT(CountDots(*s, 0x00FFFFFF), 20);
    // Outside the text's cell the surface keeps its value.
    EXPECT_EQ(s->GetColor(2 + width + 1, 2 + height / 2), 0xFFFFFFFFu);
    EXPECT_EQ(s->GetColor(2 + width / 2, 2 + height + 1), 0xFFFFFFFFu);
}
