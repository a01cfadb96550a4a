#pragma once
// TWorld: one running simulation and everything in it that changes: the random source, the
// settings, the counters, the map with its cells and landmarks, the ants and the number of frames
// done. The pictures it starts from are shared and never change. Nothing a world changes is
// shared with another world, so several worlds can run at once on several threads.
//
// A frame advances with Step; composing the picture of the current state is a separate call
// (Compose), so whether a frame was drawn never changes what happens next. The state can be saved
// to bytes or a file and restored (see snapshot.h).

#include "map/map.h"
#include "math/random.h"
#include "raster/status.h"
#include "simulation/action.h"
#include "simulation/hormiguita.h"
#include "simulation/landmarks.h"
#include "simulation/settings.h"
#include "simulation/world_pictures.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace antsim {

inline constexpr int32_t kMapColumns = 51;
inline constexpr int32_t kMapRows = 38;
inline constexpr int32_t kInitialAntCount = 2000;

class TWorld {
public:
    /// An empty world: no pictures, no map, no ants. Create or LoadState fill it.
    TWorld() = default;
    /// Releases the landmarks still on the map, the map and the ants.
    ~TWorld();
    TWorld(const TWorld&) = delete;
    TWorld& operator=(const TWorld&) = delete;

    /// The start-up: settings at their defaults, the random source at `seed`, the counters and the
    /// frame number at 0, the map over the playfield picture, and 2000 ants on the spawn text.
    void Create(TWorldPicturesPtr pictures, uint32_t seed = 0);
    /// LoadWorldPictures from `dataDir`, then Create. On failure the message names the file and
    /// the reason, and the world is left as it was.
    TStatus Create(const std::string& dataDir, uint32_t seed = 0);

    /// One frame: every ant steps, in the order of Ants; then the frame number goes up.
    void Step();
    /// The picture of the current state into Map->BackBuffer: the playfield, then every listed
    /// object. Reads the world, changes nothing in it.
    void Compose();
    /// The picture Compose last made; it changes with the next Compose. Only for a created world.
    const QImage& Picture() const { return Map->BackBuffer->Bitmap; }

    /// Applies `action` now, whatever its frame says. Returns whether the world took it: false
    /// for an entry whose text is refused (which changes nothing); true for every press.
    bool Apply(const TAction& action);
    /// Whether Apply would take `action`: every press, and every entry whose text is not refused.
    /// Changes nothing and draws no random number.
    bool Takes(const TAction& action) const;
    /// Makes Ants exactly n long: removes the last ants, or spawns new ones at the end.
    void ResizePopulation(int32_t n);
    /// Enter in the count, craziness or speed field holding `text`. Text that does not convert,
    /// or a value out of range, changes nothing and draws no random number; the result says
    /// whether the value was applied.
    bool EnterCount(std::string_view text);
    bool EnterCraziness(std::string_view text);
    bool EnterSpeed(std::string_view text);
    /// The largest speed (in magnitude) the speed field takes: the longest step the playfield
    /// holds (TMap::LongestStep), beyond which ants at the margin turn for ever; 0 before Create.
    float MaxSpeed() const;
    /// Whether the speed field takes `speed`: a valid speed (IsValidSpeed) within MaxSpeed.
    bool SpeedFits(float speed) const;
    /// A mouse press at client point (x, y) with `tool` selected; nothing outside the playfield
    /// margins or for an unknown tool.
    void MouseDown(int tool, int32_t x, int32_t y);
    /// Every ant in the 7 × 7 cells around the point turns straight away from it.
    void Scare(int32_t x, int32_t y);
    /// Every landmark in the 3 × 3 cells around the point leaves the map and is released.
    void RemoveObstacles(int32_t x, int32_t y);
    /// Marks the nearest ant within 15, or unmarks a marked one nearby.
    void TrackNearest(int32_t x, int32_t y);
    /// Constructs a landmark of `kind` (with its random draw), positions it and places it on the
    /// map; nothing for ants.
    TLandmark* PlaceLandmark(TObjectKind kind, float x, float y);

    /// The whole state (not the pictures) in the snapshot format.
    std::string SaveState() const;
    /// Replaces the state by the one in `bytes`, which must have been saved over the same
    /// pictures. On failure the message starts with `name` and says why, and the world is left
    /// exactly as it was.
    TStatus LoadState(std::string_view bytes, const std::string& name);
    /// SaveState into the file `path`, written whole or not at all.
    TStatus Save(const std::string& path) const;
    /// LoadState from the file `path`; the same guarantees.
    TStatus Load(const std::string& path);

    /// The landmarks on the map, in drawing order.
    std::vector<TLandmark*> Landmarks() const;
    /// The playfield picture's size; 0 before Create.
    int32_t Width() const { return Pictures ? Pictures->Width() : 0; }
    int32_t Height() const { return Pictures ? Pictures->Height() : 0; }
    const TDrawing* SpawnMask() const { return Pictures ? Pictures->SpawnMask.get() : nullptr; }

    // The state. Ants and landmarks reach it through their World and Map pointers.
    TRandomSource Rng;
    TSettings Settings;
    TSimulationStats Stats;
    int64_t Frame = 0;          // frames done since the start-up
    uint32_t StartSeed = 0;     // the seed the world started from
    TAntId NextAntId = 1;       // the next ant's id; ids are never reused
    TWorldPicturesPtr Pictures;
    std::unique_ptr<TMap> Map;
    std::vector<std::unique_ptr<THormiguita>> Ants;
    /// Heaps eaten up during one ant's scan, released when the scan ends (scratch, empty between
    /// frames).
    std::vector<TComida*> Eaten;

private:
    friend class TSnapshotReader;
    /// Draws candidates until one lies on a spawn dot and puts a new ant there at Ants[i].
    void SpawnAnt(size_t i);
    void Release();
    /// Exchanges the whole state with `other` and points every ant at its new world.
    void SwapState(TWorld& other);
    TObjectList scratch_; // reused by the tools' neighbourhood queries
};

} // namespace antsim
