// One-bit text through FreeType with every setting chosen here. The library is built module by
// module (FT_New_Library, FT_Add_Default_Modules) rather than with FT_Init_FreeType, which would
// also apply FREETYPE_PROPERTIES from the environment.
//
// The layout: a glyph's advance is its unhinted advance in 1/64 dot; a kerning pair from the
// font's kerning table is scaled to 1/64 dot the way text shapers scale font units (16.16 factor,
// rounded); each glyph's one-bit picture, hinted by the font's own instructions, lands at the
// whole dot at or left of its pen position.
#include "raster/mono_text.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

namespace antsim {

namespace {

// The hinting and rendering every glyph gets: the TrueType instructions as for one-bit output,
// never FreeType's own auto-hinter.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT;
// The TrueType interpreter: FreeType's current one, named here so that neither FreeType's build
// default nor the environment picks another.
constexpr FT_UInt kInterpreterVersion = TT_INTERPRETER_VERSION_40;

void* Allocate(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void Release(FT_Memory, void* block) { std::free(block); }
void* Reallocate(FT_Memory, long, long newSize, void* block)
{
    return std::realloc(block, static_cast<size_t>(newSize));
}

// 26.6 fixed point to whole dots: rounded to nearest, and rounded down.
int32_t RoundDots(FT_Pos value) { return static_cast<int32_t>((value + 32) >> 6); }
int32_t FloorDots(FT_Pos value) { return static_cast<int32_t>(value >> 6); }

struct TPlacedGlyph {
    FT_UInt Index = 0;
    FT_Pos X = 0; // pen position, 1/64 dot
};

} // namespace

struct TMonoFont::TFace {
    FT_MemoryRec_ memory{nullptr, Allocate, Release, Reallocate};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int32_t ascent = 0;
    int32_t descent = 0;
    FT_Long kerningScale = 0; // font units to 1/64 dot, 16.16

    ~TFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_Library(library);
    }

    // The glyphs of `text` with their pen positions; `end` is the pen after the last one.
    FT_Error Layout(std::string_view text, std::vector<TPlacedGlyph>& glyphs, FT_Pos& end)
    {
        glyphs.clear();
        FT_Pos pen = 0;
        FT_UInt previous = 0;
        for (const char c : text) {
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
            if (previous != 0 && FT_HAS_KERNING(face)) {
                FT_Vector kerning{};
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kerning) == 0)
                    pen += (kerning.x * kerningScale + 32768) >> 16;
            }
            if (const FT_Error error = FT_Load_Glyph(face, index, kLoadFlags))
                return error;
            glyphs.push_back({index, pen});
            pen += face->glyph->linearHoriAdvance >> 10; // 16.16 to 26.6
            previous = index;
        }
        end = pen;
        return 0;
    }
};

namespace {

std::string FreeTypeError(FT_Error error)
{
    const char* text = FT_Error_String(error);
    return text ? std::string(text) : "FreeType error " + std::to_string(error);
}

TStatus FontError(const std::string& fontFile, const std::string& reason)
{
    return TStatus::Error("Cannot load the font \"" + fontFile + "\": " + reason);
}

} // namespace

TMonoFont::TMonoFont() = default;
TMonoFont::~TMonoFont() = default;

bool TMonoFont::IsOpen() const { return face_ != nullptr; }

TStatus TMonoFont::Open(const std::string& fontFile, int pixelsPerEm)
{
    face_.reset();
    if (pixelsPerEm < 1)
        return FontError(fontFile, "the size must be at least 1 pixel per em");
    auto face = std::make_unique<TFace>();
    if (const FT_Error error = FT_New_Library(&face->memory, &face->library))
        return FontError(fontFile, FreeTypeError(error));
    FT_Add_Default_Modules(face->library);
    FT_UInt interpreter = kInterpreterVersion;
    if (const FT_Error error = FT_Property_Set(face->library, "truetype", "interpreter-version", &interpreter))
        return FontError(fontFile, "FreeType lacks the TrueType interpreter version 40 (" + FreeTypeError(error) + ")");
    if (const FT_Error error = FT_New_Face(face->library, fontFile.c_str(), 0, &face->face))
        return FontError(fontFile, FreeTypeError(error));
    FT_Face ft = face->face;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0)
        return FontError(fontFile, "not a scalable font");
    const FT_F26Dot6 size = FT_F26Dot6(pixelsPerEm) * 64;
    if (const FT_Error error = FT_Set_Char_Size(ft, size, size, 0, 0))
        return FontError(fontFile, FreeTypeError(error));
    face->ascent = RoundDots(FT_MulFix(ft->ascender, ft->size->metrics.y_scale));
    face->descent = RoundDots(FT_MulFix(-ft->descender, ft->size->metrics.y_scale));
    face->kerningScale = static_cast<FT_Long>((static_cast<int64_t>(size) << 16) / ft->units_per_EM);
    face_ = std::move(face);
    return TStatus::Ok();
}

TStatus TMonoFont::Measure(std::string_view text, TTextExtent& extent)
{
    if (!face_)
        return TStatus::Error("No font is open for measuring text");
    std::vector<TPlacedGlyph> glyphs;
    FT_Pos end = 0;
    if (const FT_Error error = face_->Layout(text, glyphs, end))
        return TStatus::Error("Cannot lay out the text \"" + std::string(text) + "\": " + FreeTypeError(error));
    extent.Width = std::max(RoundDots(end), 0);
    extent.Height = face_->ascent + face_->descent;
    extent.Ascent = face_->ascent;
    return TStatus::Ok();
}

TStatus TMonoFont::Draw(TDrawing& drawing, int32_t x, int32_t y, std::string_view text, TColor color)
{
    if (!face_)
        return TStatus::Error("No font is open for drawing text");
    std::vector<TPlacedGlyph> glyphs;
    FT_Pos end = 0;
    if (const FT_Error error = face_->Layout(text, glyphs, end))
        return TStatus::Error("Cannot lay out the text \"" + std::string(text) + "\": " + FreeTypeError(error));
    const FT_GlyphSlot slot = face_->face->glyph;
    const int64_t baseline = int64_t(y) + face_->ascent;
    for (const TPlacedGlyph& glyph : glyphs) {
        FT_Error error = FT_Load_Glyph(face_->face, glyph.Index, kLoadFlags);
        if (error == 0)
            error = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
        if (error)
            return TStatus::Error("Cannot draw the text \"" + std::string(text) + "\": " + FreeTypeError(error));
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
            return TStatus::Error("Cannot draw the text \"" + std::string(text) + "\": the glyph is not one-bit");
        const int64_t left = int64_t(x) + FloorDots(glyph.X) + slot->bitmap_left;
        const int64_t top = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int64_t dotY = top + row;
            if (dotY < 0 || dotY >= drawing.Height)
                continue;
            // A negative pitch stores the rows bottom first.
            const unsigned stored = bitmap.pitch >= 0 ? row : bitmap.rows - 1 - row;
            const unsigned char* bits = bitmap.buffer + size_t(stored) * size_t(std::abs(bitmap.pitch));
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int64_t dotX = left + col;
                if (dotX >= 0 && dotX < drawing.Width && (bits[col / 8] & (0x80u >> (col % 8))) != 0)
                    drawing.SetColor(int32_t(dotX), int32_t(dotY), color);
            }
        }
    }
    return TStatus::Ok();
}

} // namespace antsim
