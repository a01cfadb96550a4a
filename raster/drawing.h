#pragma once
// TDrawing: a 32-bit raster surface with direct row access, run masks for sprites, and a canvas
// for the few things that are drawn through Qt's painter (ellipses, text, whole pictures).
//
// A dot is one 32-bit value: blue in the low byte, then green, then red; the top byte is stored and
// compared like the rest. Whatever the canvas draws and every picture put into the surface gets a
// top byte of 0, so black is exactly 0.

#include "raster/canvas.h"
#include "raster/write_marks.h"

#include <QImage>
#include <cassert>
#include <cstdint>
#include <vector>

namespace antsim {

using TColor = uint32_t;

/// A·2²⁴ + R·2¹⁶ + G·2⁸ + B. Note the argument order: blue second, red last.
constexpr TColor PackColor(uint8_t a, uint8_t b, uint8_t g, uint8_t r)
{
    return ((TColor(a) * 256 + r) * 256 + g) * 256 + b;
}

/// One horizontal run of a mask: its first column, its row and its length in bytes (4 per dot).
struct TCoordsRun {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t ByteCount = 0;
};
/// The runs of a sprite's opaque dots: rows top to bottom, left to right within a row.
using TCoordsArray = std::vector<TCoordsRun>;

class TDrawing {
public:
    /// An empty (0 × 0) surface that owns its bitmap.
    TDrawing();
    TDrawing(const TDrawing&) = delete;
    TDrawing& operator=(const TDrawing&) = delete;

    /// Resizes the bitmap to w × h dots of value 0. `Lines` is stale until UpdateLines.
    void SetSize(int32_t w, int32_t h);
    /// Sizes the bitmap to `picture` and puts the picture in at (0, 0), top bytes cleared.
    /// `Lines` is stale until UpdateLines.
    void Assign(const QImage& picture);
    /// 32 bits per dot; rebuilds `Lines`, `Width` and `Height` from the bitmap. Every dot then
    /// counts as written.
    void UpdateLines();

    /// From now on the surface notes which dots it writes: SetColor, FillRect, FrameRect, CopyAt,
    /// the masked copies and the canvas all mark them. Every dot counts as written at the start.
    void TrackWrites();
    /// Copies from `source`, at least as large, every dot written since tracking began or since
    /// the last restore, and forgets them; without tracking, all of it.
    void RestoreWritten(const TDrawing& source);

    /// Every dot set to `color`; nothing on a 0 × 0 surface.
    void Clear(TColor color) { FillRect(0, 0, Width - 1, Height - 1, color); }
    /// Columns x1 … x2 of rows y1 … y2, bounds included; nothing when x1 > x2 or y1 > y2.
    void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color);
    /// The one-dot outline of that rectangle: top, left, bottom, right edges in this order.
    void FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color);
    TColor GetColor(int32_t x, int32_t y) const
    {
        assert(Contains(x, y));
        return Lines[size_t(y)][x];
    }
    void SetColor(int32_t x, int32_t y, TColor color)
    {
        assert(Contains(x, y));
        Lines[size_t(y)][x] = color;
        Written.MarkDot(x, y);
    }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }

    /// All of `source` copied with its top-left dot at (x, y), one block per row.
    void CopyAt(int32_t x, int32_t y, const TDrawing& source);

    /// KeyColor := keyColor; runs := the runs of dots that differ from it.
    void BuildMask(TColor keyColor, TCoordsArray& runs);
    bool DiffersFromKey(TColor color) const { return color != KeyColor; }
    /// runs := the runs of dots for which `predicate(color)` holds; whatever runs held is replaced.
    template <class Predicate>
    void ScanRuns(TCoordsArray& runs, Predicate predicate) const;
    /// The sprite's opaque dots (per `runs`, its mask) with its top-left corner at (x, y).
    void DrawMasked(int32_t x, int32_t y, const TDrawing& sprite, const TCoordsArray& runs);
    /// The dots of `source` under the mask placed at (srcX, srcY), put down at (x, y).
    void CopyMasked(int32_t x, int32_t y, const TDrawing& source, const TCoordsArray& runs,
                    int32_t srcX, int32_t srcY);

    QImage Bitmap;
    TWriteMarks Written; // see TrackWrites
    TCanvas Canvas;
    std::vector<TColor*> Lines;
    int32_t Width = 0;
    int32_t Height = 0;
    bool OwnsBitmap = true;
    TColor KeyColor = 0;
};

template <class Predicate>
void TDrawing::ScanRuns(TCoordsArray& runs, Predicate predicate) const
{
    runs.clear();
    for (int32_t y = 0; y < Height; ++y) {
        int32_t length = 0;
        int32_t start = 0;
        for (int32_t x = 0; x < Width; ++x) {
            if (predicate(GetColor(x, y))) {
                if (++length == 1)
                    start = x;
            } else if (length > 0) {
                runs.push_back({start, y, 4 * length});
                length = 0;
            }
        }
        if (length > 0)
            runs.push_back({start, y, 4 * length});
    }
}

} // namespace antsim
