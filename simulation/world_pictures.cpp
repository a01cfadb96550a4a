/*
 * Loads and checks the pictures a world starts from, then derives the spawn mask and the
 * fingerprint. LoadWorldPictures reads the stones, the dark picture and the playfield and passes
 * them to WithBackground, which also serves alone to put another playfield into an existing set.
 * Errors come back as a status, and the caller's pointer is set only after the last check, so a
 * half-built set never gets out.
 */
#include "simulation/world_pictures.h"

#include "raster/file_bytes.h"
#include "raster/mono_text.h"
#include "raster/picture_loader.h"

#include <QCryptographicHash>
#include <algorithm>
#include <filesystem>

namespace antsim {

namespace {

// Dots of this color are left out of a stone's mask.
constexpr TColor kStoneKeyColor = 0;
constexpr size_t kStoneDigitIndex = 7; // "piedra01.bmp": the second digit
constexpr TColor kMaskBackground = 0xFFFFFFFFu;
constexpr TColor kSpawnTextCell = 0x00FFFFFFu; // the text's cell, under the glyphs

std::shared_ptr<TDrawing> MakeDrawing(const QImage& picture)
{
    auto drawing = std::make_shared<TDrawing>();
    drawing->Assign(picture);
    drawing->UpdateLines();
    return drawing;
}

bool MaskFitsStone(const TCoordsArray& mask)
{
    // Y is a row index, while X plus the length is one past the last column, hence >= for one and
    // > for the other. A dot takes 4 bytes: X 10 with ByteCount 24 covers columns 10 to 15 and
    // ends at 16.
    for (const TCoordsRun& run : mask)
        if (run.Y >= kStoneMaxRows || run.X + run.ByteCount / 4 > kStoneMaxColumns)
            return false;
    return true;
}

TStatus LoadStone(const std::string& path, const std::string& name, TWorldPictures& pictures)
{
    QImage picture;
    if (TStatus status = LoadPicture(path, kSmallPictureLimits, picture); !status)
        return status;
    std::shared_ptr<TDrawing> sprite = MakeDrawing(picture);
    TCoordsArray mask;
    sprite->BuildMask(kStoneKeyColor, mask);
    if (!MaskFitsStone(mask))
        return TStatus::Error("Stone picture \"" + name + "\" has non-black dots outside its first " +
                             std::to_string(kStoneMaxColumns) + " columns and " +
                             std::to_string(kStoneMaxRows) + " rows");
    // Both lists grow together, and only after the checks, so one index finds a stone's sprite and
    // its mask.
    pictures.StoneSprites.push_back(std::move(sprite));
    pictures.StoneMasks.push_back(std::move(mask));
    return TStatus::Ok();
}

// The spawn text, centred, into a fresh mask a tenth of the playfield's size. The font file at a
// fixed size, drawn by our own FreeType renderer: no setting of the desktop or the environment can
// move a dot, and so the starting population.
TStatus BuildSpawnMask(int32_t width, int32_t height, std::shared_ptr<const TDrawing>& out)
{
    TMonoFont font;
    TTextExtent cell;
    TStatus status = font.Open(kSpawnFontFile, kSpawnFontPixelSize);
    if (status)
        status = font.Measure(kSpawnText, cell);
    if (!status)
        return TStatus::Error(status.Message() + " (the spawn text's font; Debian package fonts-dejavu-core)");
    auto mask = std::make_shared<TDrawing>();
    mask->SetSize(width / kSpawnScale, height / kSpawnScale);
    mask->UpdateLines();
    mask->Clear(kMaskBackground);
    // Negative when the text is larger than the mask: 50 wide against a cell of 60 gives 25 - 30 =
    // -5. The filled cell is cut to the mask's edges, while Draw gets the uncut origin, which
    // keeps the text centred.
    const int32_t x = mask->Width / 2 - cell.Width / 2;
    const int32_t y = mask->Height / 2 - cell.Height / 2;
    mask->FillRect(std::max(x, 0), std::max(y, 0), std::min(x + cell.Width, mask->Width) - 1,
                   std::min(y + cell.Height, mask->Height) - 1, kSpawnTextCell);
    if (status = font.Draw(*mask, x, y, kSpawnText, kSpawnDot); !status)
        return status;
    out = std::move(mask);
    return TStatus::Ok();
}

void HashDrawing(QCryptographicHash& hash, const TDrawing& drawing)
{
    // The size goes in first, so a 2 × 8 and a 4 × 4 picture with the same run of dots hash
    // differently.
    const int32_t size[2] = {drawing.Width, drawing.Height};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(size), sizeof size));
    for (int32_t y = 0; y < drawing.Height; ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(drawing.Lines[size_t(y)]),
                                    qsizetype(drawing.Width) * qsizetype(sizeof(TColor))));
}

// Changing the order of the parts changes the result. The spawn mask is left out because it
// follows from the playfield's size and the fixed text and font. The digest is returned as 32 raw
// bytes, not as hex text.
std::string Fingerprint(const TWorldPictures& pictures)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    HashDrawing(hash, *pictures.Background);
    HashDrawing(hash, *pictures.ShadowSurface);
    for (const auto& sprite : pictures.StoneSprites)
        HashDrawing(hash, *sprite);
    return hash.result().toStdString();
}

// The playfield picture must be large enough for the spawn rule and covered by the dark picture.
TStatus CheckBackground(const TWorldPictures& pictures, const std::string& name)
{
    const int32_t width = pictures.Width(), height = pictures.Height();
    const std::string size = std::to_string(width) + " × " + std::to_string(height);
    // SpawnAnt draws from a range of the size less the span, which must be at least 1: with a span
    // of 50, a width of 51 leaves one value and 50 leaves none.
    if (width <= kSpawnSpanX || height <= kSpawnSpanY)
        return TStatus::Error("Playfield picture \"" + name + "\" is too small (" + size +
                             " dots; it must be wider than 50 and taller than 60)");
    const TDrawing& shadow = *pictures.ShadowSurface;
    if (shadow.Width < width || shadow.Height < height)
        return TStatus::Error(std::string("Dark picture \"") + kShadowFile + "\" (" + std::to_string(shadow.Width) +
                             " × " + std::to_string(shadow.Height) +
                             " dots) is smaller than the playfield picture \"" + name + "\" (" + size + " dots)");
    return TStatus::Ok();
}

// Every spawn candidate lies in one block of mask dots; without a glyph dot in it no candidate
// would ever be accepted.
TStatus CheckSpawnRoom(const TWorldPictures& pictures, const std::string& name)
{
    const int32_t width = pictures.Width(), height = pictures.Height();
    const std::string size = std::to_string(width) + " × " + std::to_string(height);
    const TDrawing& mask = *pictures.SpawnMask;
    // The mask column of the largest x SpawnAnt can draw: a width of 800 and a span of 50 give 749
    // plus the margin. These bounds must follow SpawnAnt's formula, or its loop might not end on a
    // mask accepted here.
    const int32_t lastCol = (kSpawnMarginX + width - kSpawnSpanX - 1) / kSpawnScale;
    const int32_t lastRow = (kSpawnMarginY + height - kSpawnSpanY - 1) / kSpawnScale;
    for (int32_t row = kSpawnMarginY / kSpawnScale; row <= lastRow; ++row)
        for (int32_t col = kSpawnMarginX / kSpawnScale; col <= lastCol; ++col)
            if (mask.GetColor(col, row) == kSpawnDot)
                return TStatus::Ok();
    return TStatus::Error("Playfield picture \"" + name + "\" (" + size + " dots) leaves no room for the spawn text");
}

} // namespace

std::string DataFilePath(const std::string& dataDir, const std::string& name)
{
    if (dataDir.empty() || dataDir == ".")
        return name;
    return (std::filesystem::path(dataDir) / name).string();
}

std::vector<std::string> WorldPictureFiles(const std::string& dataDir)
{
    std::vector<std::string> files{DataFilePath(dataDir, kBackgroundFile), DataFilePath(dataDir, kShadowFile)};
    std::string name = kFirstStoneFile;
    // Lists every stone name that may be loaded, whether or not the file exists. The digit is
    // raised as a character, so it cannot carry past '9'.
    for (int i = 0; i < kMaxStonePictures; ++i, ++name[kStoneDigitIndex])
        files.push_back(DataFilePath(dataDir, name));
    return files;
}

TStatus LoadWorldPictures(const std::string& dataDir, TWorldPicturesPtr& out)
{
    TWorldPictures pictures;
    std::string name = kFirstStoneFile;
    for (;;) {
        // The first stone is loaded without asking whether it exists, so a set has at least one.
        // Later ones stop at the first gap: with 01, 02 and 04 present, two are loaded.
        if (TStatus status = LoadStone(DataFilePath(dataDir, name), name, pictures); !status)
            return status;
        ++name[kStoneDigitIndex];
        // Only a name with nothing behind it ends the list; whatever else is there must load.
        if (int(pictures.StoneSprites.size()) >= kMaxStonePictures || FileAbsent(DataFilePath(dataDir, name)))
            break;
    }

    QImage shadow;
    if (TStatus status = LoadPicture(DataFilePath(dataDir, kShadowFile), kPlayfieldPictureLimits, shadow); !status)
        return status;
    // Must be in place before WithBackground, which compares the playfield's size with it.
    pictures.ShadowSurface = MakeDrawing(shadow);

    QImage background;
    if (TStatus status = LoadPicture(DataFilePath(dataDir, kBackgroundFile), kPlayfieldPictureLimits, background);
        !status)
        return status;
    return WithBackground(pictures, background, kBackgroundFile, out);
}

TStatus WithBackground(const TWorldPictures& base, const QImage& background, const std::string& name,
                      TWorldPicturesPtr& out)
{
    // The copy shares the stone and dark drawings with base. The playfield and mask are replaced
    // by new drawings, not painted over, so base stays as it was.
    auto pictures = std::make_shared<TWorldPictures>(base);
    pictures->Background = MakeDrawing(background);
    pictures->BackgroundName = name;
    // The order matters: sizes are checked before a mask is built from them, and the room check
    // needs the finished mask.
    if (TStatus status = CheckBackground(*pictures, name); !status)
        return status;
    if (TStatus status = BuildSpawnMask(pictures->Width(), pictures->Height(), pictures->SpawnMask); !status)
        return status;
    if (TStatus status = CheckSpawnRoom(*pictures, name); !status)
        return status;
    pictures->Fingerprint = Fingerprint(*pictures);
    out = std::move(pictures);
    return TStatus::Ok();
}

} // namespace antsim
