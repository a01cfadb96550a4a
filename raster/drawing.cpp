/*
 * Fills, copies and masks 32-bit dots through a table of row pointers instead of going through the
 * painter. SetSize and Assign replace the bitmap, so UpdateLines must follow before any row is
 * touched; it also refreshes the size and resets the write marks. Drawing methods mark the areas
 * they change, and RestoreWritten uses those marks to copy back just the changed parts from a
 * source surface. Coordinates are not clipped here, so callers keep them inside the surface.
 */
#include "raster/drawing.h"

#include <algorithm>
#include <cstring>

namespace antsim {

namespace {

void ClearTopBytes(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<TColor*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] &= 0x00FFFFFFu;
    }
}

} // namespace

// Canvas keeps references to Bitmap and Written, so it follows later bitmap replacements without
// being rebuilt.
TDrawing::TDrawing() : Canvas(Bitmap, Written) {}

void TDrawing::SetSize(int32_t w, int32_t h)
{
    // Negative sizes become 0, which yields a null image with no dots to clear.
    Bitmap = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
    if (!Bitmap.isNull())
        std::memset(Bitmap.bits(), 0, size_t(Bitmap.sizeInBytes()));
}

void TDrawing::Assign(const QImage& picture)
{
    Bitmap = picture.convertToFormat(QImage::Format_RGB32);
    // A picture already in this format comes back sharing its pixels; detaching gives the surface
    // its own storage before the top bytes are changed.
    Bitmap.detach();
    ClearTopBytes(Bitmap);
}

void TDrawing::UpdateLines()
{
    if (!Bitmap.isNull() && Bitmap.format() != QImage::Format_RGB32) {
        Bitmap = Bitmap.convertToFormat(QImage::Format_RGB32);
        ClearTopBytes(Bitmap);
    }
    Lines.resize(size_t(Bitmap.height()));
    for (int row = 0; row < Bitmap.height(); ++row)
        Lines[size_t(row)] = reinterpret_cast<TColor*>(Bitmap.scanLine(row));
    Width = Bitmap.width();
    Height = Bitmap.height();
    Written.Reset(Width, Height);
}

void TDrawing::TrackWrites()
{
    Written.Enabled = true;
    Written.MarkAll();
}

void TDrawing::RestoreWritten(const TDrawing& source)
{
    assert(source.Width >= Width && source.Height >= Height);
    // Without marks each row is copied in full, but only Width dots of it, as the source may be
    // wider.
    if (!Written.Enabled) {
        for (int32_t y = 0; y < Height; ++y)
            std::memcpy(Lines[size_t(y)], source.Lines[size_t(y)], size_t(Width) * sizeof(TColor));
        return;
    }
    Written.TakeRuns([&](int32_t y, int32_t x1, int32_t x2) {
        TColor* to = Lines[size_t(y)] + x1;
        const TColor* from = source.Lines[size_t(y)] + x1;
        // Most runs are a single block: a copy of fixed length is a few moves, not a call.
        if (x2 - x1 + 1 == TWriteMarks::kBlockDots)
            std::memcpy(to, from, TWriteMarks::kBlockDots * sizeof(TColor));
        else
            std::memcpy(to, from, size_t(x2 - x1 + 1) * sizeof(TColor));
    });
}

void TDrawing::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color)
{
    // This test comes before the bounds assert so that Clear on an empty surface, which passes (0,
    // 0, -1, -1), returns quietly.
    if (x1 > x2 || y1 > y2)
        return;
    assert(Contains(x1, y1) && Contains(x2, y2));
    Written.MarkArea(x1, y1, x2, y2);
    for (int32_t y = y1; y <= y2; ++y)
        std::fill(Lines[size_t(y)] + x1, Lines[size_t(y)] + x2 + 1, color);
}

void TDrawing::FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color)
{
    FillRect(x1, y1, x2, y1, color);
    FillRect(x1, y1, x1, y2, color);
    FillRect(x1, y2, x2, y2, color);
    FillRect(x2, y1, x2, y2, color);
}

void TDrawing::CopyAt(int32_t x, int32_t y, const TDrawing& source)
{
    const size_t bytes = size_t(source.Width) * sizeof(TColor);
    Written.MarkArea(x, y, x + source.Width - 1, y + source.Height - 1);
    for (int32_t r = 0; r < source.Height; ++r)
        std::memcpy(Lines[size_t(y + r)] + x, source.Lines[size_t(r)], bytes);
}

void TDrawing::BuildMask(TColor keyColor, TCoordsArray& runs)
{
    // The key must be stored before the scan, because the predicate reads it for each dot.
    KeyColor = keyColor;
    ScanRuns(runs, [this](TColor color) { return DiffersFromKey(color); });
}

void TDrawing::DrawMasked(int32_t x, int32_t y, const TDrawing& sprite, const TCoordsArray& runs)
{
    for (const TCoordsRun& run : runs) {
        // ByteCount / 4 is the run's length in dots: with x = 10, run.X = 5 and 12 bytes, columns
        // 15 to 17 are marked.
        Written.MarkArea(x + run.X, y + run.Y, x + run.X + run.ByteCount / 4 - 1, y + run.Y);
        std::memcpy(Lines[size_t(y + run.Y)] + x + run.X, sprite.Lines[size_t(run.Y)] + run.X,
                    size_t(run.ByteCount));
    }
}

void TDrawing::CopyMasked(int32_t x, int32_t y, const TDrawing& source, const TCoordsArray& runs,
                          int32_t srcX, int32_t srcY)
{
    // Runs are relative to both origins: with run.X = 2, srcX = 10 and x = 30, dots go from column
    // 12 to column 32.
    for (const TCoordsRun& run : runs) {
        Written.MarkArea(x + run.X, y + run.Y, x + run.X + run.ByteCount / 4 - 1, y + run.Y);
        std::memcpy(Lines[size_t(y + run.Y)] + x + run.X,
                    source.Lines[size_t(srcY + run.Y)] + srcX + run.X, size_t(run.ByteCount));
    }
}

} // namespace antsim
