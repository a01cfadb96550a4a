#pragma once
// TDriver: the running simulation behind the window. It owns the map, the spawn mask and the ants,
// starts them up, steps and renders a frame, changes the population and applies the mouse tools and
// the parameter entries. It has no widgets: the window, the headless runner and the tests all drive
// this same code.

#include "hormiguita.h"
#include "landmarks.h"
#include "map.h"
#include "status.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t kMapColumns = 51;
inline constexpr int32_t kMapRows = 38;
inline constexpr const char* kBackgroundFile = "nbackground.jpg";
inline constexpr int32_t kInitialAntCount = 2000;
/// The spawn text, and the font file it is drawn with so that every machine spawns alike.
inline constexpr const char* kSpawnText = "Vadok";
inline constexpr const char* kSpawnFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
/// 16 points at 96 dots per inch, rounded to whole pixels per em.
inline constexpr int kSpawnFontPixelSize = 21;

/// The tools of the selector, in its order.
enum TTool : int { kToolObstacle = 0, kToolFood, kToolNest, kToolScare, kToolRemove, kToolTrack };

class TDriver {
public:
    TDriver() = default;
    /// Releases the landmarks still on the map, the map, the ants and the spawn mask.
    ~TDriver();
    TDriver(const TDriver&) = delete;
    TDriver& operator=(const TDriver&) = delete;

    /// The window's creation: the map over "nbackground.jpg" from `dataDir`, the spawn mask and
    /// 2000 ants. Needs InitSimulation first. A picture that cannot be loaded or cannot serve
    /// (too small, smaller than the dark picture, no spawn text inside the candidate area) is an
    /// error naming the file and the reason; the driver is then empty.
    TStatus Create(const std::string& dataDir = ".");
    /// The same over a picture already in memory (tests, tools); `name` is used in messages.
    TStatus CreateFrom(const QImage& background, const std::string& name);

    /// Draws the spawn text, centred, into a fresh mask a tenth of the picture's size.
    TStatus BuildSpawnMask();
    /// 2000 ants on the spawn text.
    void CreateAnts();
    /// Draws candidates until one lies on a spawn dot and puts a new ant there at Ants[i].
    void SpawnAnt(size_t i);
    /// One frame: every ant steps, in the order of Ants, then the map renders.
    void Tick();
    /// Copies the last frame to `target`.
    void Present(TPresentTarget* target) { Map->Present(target); }

    /// Makes Ants exactly n long: removes the last ants, or spawns new ones at the end.
    void ResizePopulation(int32_t n);
    /// Enter in the count, craziness or speed field holding `text`. Text that does not convert,
    /// or a value out of range, changes nothing and draws no random number; the result says
    /// whether the value was applied.
    bool EnterCount(std::string_view text);
    bool EnterCraziness(std::string_view text);
    bool EnterSpeed(std::string_view text);

    /// A mouse press at client point (x, y) with `tool` selected; nothing outside the playfield
    /// margins or for an unknown tool.
    void MouseDown(int tool, int32_t x, int32_t y);
    /// Every ant in the 7 × 7 cells around the point turns straight away from it.
    void Scare(int32_t x, int32_t y);
    /// Every landmark in the 3 × 3 cells around the point leaves the map and is released.
    void RemoveObstacles(int32_t x, int32_t y);
    /// Marks the nearest ant within 15, or unmarks a marked one nearby.
    void TrackNearest(int32_t x, int32_t y);
    /// Constructs a landmark of `kind`, positions it and places it on the map; nothing for ants.
    TLandmark* PlaceLandmark(TObjectKind kind, float x, float y);

    /// The landmarks on the map, in drawing order.
    std::vector<TLandmark*> Landmarks() const;
    /// The playfield picture's size; 0 before Create.
    int32_t Width() const { return Map && Map->Background ? Map->Background->Width : 0; }
    int32_t Height() const { return Map && Map->Background ? Map->Background->Height : 0; }

    std::unique_ptr<TMap> Map;
    std::unique_ptr<TDrawing> SpawnMask;
    std::vector<std::unique_ptr<THormiguita>> Ants;

private:
    TStatus CheckPicture(const std::string& name) const;
    void Release();
    TObjectList scratch_; // reused by the tools' neighbourhood queries
};
