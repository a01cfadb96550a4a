#pragma once
// Text in one-bit dots, straight from a font file through FreeType. Everything that decides a dot
// is fixed here: the font file, the size in pixels per em, the hinting (the font's own
// instructions, as for one-bit output), the rendering, the kerning (the font's kerning table) and
// where each glyph lands. Nothing is read from the environment: no screen scale or dpi, no
// fontconfig setting, no FREETYPE_PROPERTIES. No Qt application is needed.
//
// Each object has its own FreeType library and face: two objects may be used on two threads at
// once; one object must not be used on two threads at once.

#include "raster/drawing.h"
#include "raster/status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace antsim {

/// The cell a text fills: Width is the sum of its advances and kernings, rounded; Height is the
/// font's ascent plus its descent, each rounded; the baseline is Ascent dots below the cell's top.
struct TTextExtent {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Ascent = 0;
};

class TMonoFont {
public:
    TMonoFont();
    ~TMonoFont();
    TMonoFont(const TMonoFont&) = delete;
    TMonoFont& operator=(const TMonoFont&) = delete;

    /// Opens the scalable font `fontFile` at `pixelsPerEm` (1 or more). On failure the font is
    /// closed and the message names the file and the reason.
    TStatus Open(const std::string& fontFile, int pixelsPerEm);
    bool IsOpen() const;

    /// The cell of `text`, whose bytes are Latin-1 characters. Needs an open font.
    TStatus Measure(std::string_view text, TTextExtent& extent);
    /// Sets the dots of `text`'s glyphs to `color`, with the cell's top-left corner at (x, y); the
    /// cell's other dots are left as they are. Clipped to the drawing. Needs an open font.
    TStatus Draw(TDrawing& drawing, int32_t x, int32_t y, std::string_view text, TColor color);

private:
    struct TFace;
    std::unique_ptr<TFace> face_;
};

} // namespace antsim
