/*
 * Fills the module's shared drawing data from a data directory: the numbered stone pictures, a
 * mask for each, and the dark playfield picture. InitSimulation first resets the settings and
 * clears earlier data, then LoadStone appends one sprite and mask per file, and the shadow picture
 * comes last. A failed load clears everything again, so the globals end up holding a full set or
 * nothing.
 */
#include "simulation_init.h"

#include "picture_loader.h"
#include "settings.h"

#include <filesystem>

std::vector<std::unique_ptr<TDrawing>> StoneSprites;
std::vector<TCoordsArray> StoneMasks;
std::unique_ptr<TDrawing> ShadowSurface;

namespace {

constexpr TColor kStoneKeyColor = 0;
constexpr size_t kStoneDigitIndex = 7; // "piedra01.bmp": the second digit

bool MaskFitsStone(const TCoordsArray& mask)
{
    // A run's length is in bytes, four to a dot: a run at X 20 with 44 bytes ends at 20 + 11 = 31
    // and just fits.
    for (const TCoordsRun& run : mask)
        if (run.Y >= kStoneMaxRows || run.X + run.ByteCount / 4 > kStoneMaxColumns)
            return false;
    return true;
}

TStatus LoadStone(const std::string& path, const std::string& name)
{
    QImage picture;
    if (TStatus status = LoadPicture(path, kSmallPictureLimits, picture); !status)
        return status;
    auto sprite = std::make_unique<TDrawing>();
    sprite->Assign(picture);
    sprite->UpdateLines();
    TCoordsArray mask;
    sprite->BuildMask(kStoneKeyColor, mask);
    if (!MaskFitsStone(mask))
        return TStatus::Error("Stone picture \"" + name + "\" has non-black dots outside its first " +
                             std::to_string(kStoneMaxColumns) + " columns and " +
                             std::to_string(kStoneMaxRows) + " rows");
    // Both lists grow together, after the checks, so a stone's sprite and mask share one index.
    StoneSprites.push_back(std::move(sprite));
    StoneMasks.push_back(std::move(mask));
    return TStatus::Ok();
}

} // namespace

std::string DataFilePath(const std::string& dataDir, const std::string& name)
{
    if (dataDir.empty() || dataDir == ".")
        return name;
    return (std::filesystem::path(dataDir) / name).string();
}

TStatus InitSimulation(const std::string& dataDir)
{
    Settings = TSettings{};
    ReleaseSimulation();

    std::string name = kFirstStoneFile;
    for (;;) {
        if (TStatus status = LoadStone(DataFilePath(dataDir, name), name); !status) {
            ReleaseSimulation();
            return status;
        }
        // Steps the digit character, '1' to '2' and so on. The count is tested first, so after '9'
        // the loop ends without looking for a file named with the character that follows.
        ++name[kStoneDigitIndex];
        // Only a name with nothing behind it ends the list; whatever else is there must load.
        if (int(StoneSprites.size()) >= kMaxStonePictures || PictureFileAbsent(DataFilePath(dataDir, name)))
            break;
    }

    QImage shadow;
    if (TStatus status = LoadPicture(DataFilePath(dataDir, kShadowFile), kPlayfieldPictureLimits, shadow); !status) {
        ReleaseSimulation();
        return status;
    }
    ShadowSurface = std::make_unique<TDrawing>();
    ShadowSurface->Assign(shadow);
    ShadowSurface->UpdateLines();
    return TStatus::Ok();
}

void ReleaseSimulation()
{
    StoneSprites.clear();
    StoneMasks.clear();
    ShadowSurface.reset();
}
