#pragma once
// What every world is started from: the playfield picture, the dark picture the stones' shadows
// are cut from, the stone pictures with their masks, and the spawn mask drawn from the playfield's
// size. Loaded and checked once, never changed afterwards, and shared by every world made from
// them, so worlds on several threads read them without locks.

#include "raster/drawing.h"
#include "raster/status.h"

#include <QImage>
#include <memory>
#include <string>
#include <vector>

namespace antsim {

inline constexpr const char* kBackgroundFile = "nbackground.jpg";
inline constexpr const char* kFirstStoneFile = "piedra01.bmp";
inline constexpr const char* kShadowFile = "nbackgroundDark.jpg";
inline constexpr int kMaxStonePictures = 9;
/// A stone is drawn 15 dots up and left of its centre and its shadow 5 dots further down and
/// right; opaque dots beyond these columns and rows would land outside the playfield.
inline constexpr int kStoneMaxColumns = 31;
inline constexpr int kStoneMaxRows = 41;
/// The spawn text, and the font file it is drawn with so that every machine spawns alike.
inline constexpr const char* kSpawnText = "Vadok";
inline constexpr const char* kSpawnFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
/// 16 points at 96 dots per inch, rounded to whole pixels per em.
inline constexpr int kSpawnFontPixelSize = 21;
/// One spawn mask dot stands for this many playfield units in each direction.
inline constexpr int32_t kSpawnScale = 10;
/// Spawn candidates: x = 25 + Random(W − 50), y = 25 + Random(H − 60).
inline constexpr int32_t kSpawnMarginX = 25;
inline constexpr int32_t kSpawnSpanX = 50;
inline constexpr int32_t kSpawnMarginY = 25;
inline constexpr int32_t kSpawnSpanY = 60;
inline constexpr TColor kSpawnDot = 0;

struct TWorldPictures {
    std::shared_ptr<const TDrawing> Background;
    std::string BackgroundName;
    std::vector<std::shared_ptr<const TDrawing>> StoneSprites;
    std::vector<TCoordsArray> StoneMasks;
    std::shared_ptr<const TDrawing> ShadowSurface;
    /// The spawn text, centred, in a mask a tenth of the playfield's size: kSpawnDot on its dots.
    std::shared_ptr<const TDrawing> SpawnMask;
    /// A SHA-256 over the sizes and dots of every picture above, so that a saved state is only
    /// ever restored over the pictures it was made with.
    std::string Fingerprint;

    int32_t Width() const { return Background ? Background->Width : 0; }
    int32_t Height() const { return Background ? Background->Height : 0; }
};

using TWorldPicturesPtr = std::shared_ptr<const TWorldPictures>;

/// The data file `name` in `dataDir`; the bare name for "." or "".
std::string DataFilePath(const std::string& dataDir, const std::string& name);

/// The files in `dataDir` a start-up may read: the playfield, the dark picture and every stone
/// picture name (piedra01.bmp … piedra09.bmp), whether there or not.
std::vector<std::string> WorldPictureFiles(const std::string& dataDir);

/// Everything a world starts from, out of `dataDir`: "piedra01.bmp" and 02 … 09 while each next
/// one exists, with their masks for key colour 0; the dark picture; the playfield picture; then
/// the spawn mask and the fingerprint. On failure `out` is untouched and the message names the
/// file and the reason.
TStatus LoadWorldPictures(const std::string& dataDir, TWorldPicturesPtr& out);
/// `base` with `background` (called `name` in messages) as its playfield picture: checked against
/// the dark picture, with its own spawn mask and fingerprint. On failure `out` is untouched.
TStatus WithBackground(const TWorldPictures& base, const QImage& background, const std::string& name,
                      TWorldPicturesPtr& out);

} // namespace antsim
