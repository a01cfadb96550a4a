/*
 * Creates, advances, edits and tears down the state of one simulation. Create fills the world from
 * pictures and a seed, Step moves the ants and counts the frame, and Apply routes a user action to
 * a tool or an entry field. Random draws come from the world's own Rng, so the order of draws must
 * stay as it is for a run to repeat. The map's cells hold plain pointers: Ants owns the ants,
 * while landmarks are found and deleted through the cells.
 */
#include "simulation/world.h"

#include "simulation/entry_text.h"

#include <algorithm>
#include <cmath>

namespace antsim {

namespace {

// Reach in cells on either side of the pressed one: 3 covers 2 × 3 + 1 = 7 cells across, 1 covers
// 3 and 8 covers 17.
constexpr int32_t kScareCells = 3;
constexpr int32_t kRemoveCells = 1;
constexpr int32_t kTrackCells = 8;
constexpr float kTrackReach = 15;        // an ant nearer than this may be taken
constexpr float kTrackedReach = 10;      // a marked ant nearer than this is always taken
constexpr float kTrackNone = 100000;

} // namespace

TWorld::~TWorld() { Release(); }

void TWorld::Release()
{
    // The cells are what lists the landmarks, so the pointers are gathered before the map goes.
    // Without a map the list is simply empty.
    const std::vector<TLandmark*> landmarks = Landmarks();
    Map.reset();
    for (TLandmark* landmark : landmarks)
        delete landmark;
    Ants.clear();
}

void TWorld::Create(TWorldPicturesPtr pictures, uint32_t seed)
{
    Release();
    Pictures = std::move(pictures);
    Rng = TRandomSource(seed);
    StartSeed = seed;
    Settings = TSettings{};
    Stats = TSimulationStats{};
    Frame = 0;
    NextAntId = 1;
    Map = std::make_unique<TMap>(kMapColumns, kMapRows);
    Map->SetBackground(Pictures->Background);
    // The new slots are null until SpawnAnt fills them in order; it needs the pictures and the
    // seeded generator set above.
    Ants.resize(kInitialAntCount);
    for (size_t i = 0; i < Ants.size(); ++i)
        SpawnAnt(i);
}

TStatus TWorld::Create(const std::string& dataDir, uint32_t seed)
{
    TWorldPicturesPtr pictures;
    if (TStatus status = LoadWorldPictures(dataDir, pictures); !status)
        return status;
    Create(std::move(pictures), seed);
    return TStatus::Ok();
}

// Finds a place by rejection: each try draws x, then y, and tests the mask dot covering that
// point, so at a scale of ten (237, 118) tests dot (23, 11). The number of draws varies from ant
// to ant. The loop ends only if some reachable dot is kSpawnDot, which CheckSpawnRoom establishes
// at loading.
void TWorld::SpawnAnt(size_t i)
{
    const TDrawing& mask = *Pictures->SpawnMask;
    int32_t x = 0, y = 0;
    do {
        x = kSpawnMarginX + Rng.Random(Width() - kSpawnSpanX);
        y = kSpawnMarginY + Rng.Random(Height() - kSpawnSpanY);
    } while (mask.GetColor(x / kSpawnScale, y / kSpawnScale) != kSpawnDot);
    Ants[i] = std::make_unique<THormiguita>(*this);
    Ants[i]->SetPosition(float(x), float(y));
}

void TWorld::Step()
{
    // The cells' rank floors only go down while ants step; made exact once a frame, they let the
    // scans pass over whole cells.
    if (Map)
        Map->TightenScanFloors();
    // Frame goes up only after the last ant, so during a step all ants see the old number.
    const size_t n = Ants.size();
    for (size_t i = 0; i < n; ++i)
        Ants[i]->Step();
    ++Frame;
}

void TWorld::Compose() { Map->Render(); }

// A press counts as taken even when MouseDown ignores it, as outside the playfield.
// TTimeline::Record asks Takes to foresee this result, so both must accept the same entries.
bool TWorld::Apply(const TAction& action)
{
    // A refused entry changes nothing, as in the window.
    switch (action.Kind) {
    case TAction::TKind::Press: MouseDown(action.Tool, action.X, action.Y); return true;
    case TAction::TKind::Count: return EnterCount(action.Text);
    case TAction::TKind::Craziness: return EnterCraziness(action.Text);
    case TAction::TKind::Speed: return EnterSpeed(action.Text);
    }
    return false;
}

bool TWorld::Takes(const TAction& action) const
{
    switch (action.Kind) {
    case TAction::TKind::Press: return true;
    case TAction::TKind::Count: return ParseAntCount(action.Text).has_value();
    case TAction::TKind::Craziness: return ParseCraziness(action.Text).has_value();
    case TAction::TKind::Speed: {
        const std::optional<float> speed = ParseSpeed(action.Text);
        return speed && SpeedFits(*speed);
    }
    }
    return false;
}

void TWorld::ResizePopulation(int32_t n)
{
    const auto count = size_t(std::max(n, 0));
    const size_t previous = Ants.size();
    if (count < previous) {
        // The cells point at the ants, so each leaves the map before it is destroyed. Going from
        // 2000 to 1500 drops indexes 1500 to 1999.
        for (size_t i = count; i < previous; ++i) {
            Map->Remove(Ants[i].get());
            Ants[i].reset();
        }
        Ants.resize(count);
    } else if (count > previous) {
        Ants.resize(count);
        for (size_t i = previous; i < count; ++i)
            SpawnAnt(i);
    }
}

bool TWorld::EnterCount(std::string_view text)
{
    const std::optional<int32_t> count = ParseAntCount(text);
    if (count)
        ResizePopulation(*count);
    return count.has_value();
}

bool TWorld::EnterCraziness(std::string_view text)
{
    const std::optional<float> craziness = ParseCraziness(text);
    if (craziness)
        Settings.Craziness = *craziness;
    return craziness.has_value();
}

bool TWorld::EnterSpeed(std::string_view text)
{
    const std::optional<float> speed = ParseSpeed(text);
    if (!speed || !SpeedFits(*speed))
        return false;
    Settings.Speed = *speed;
    return true;
}

float TWorld::MaxSpeed() const { return Map ? float(Map->LongestStep()) : 0; }

bool TWorld::SpeedFits(float speed) const { return IsValidSpeed(speed) && std::fabs(speed) <= MaxSpeed(); }

void TWorld::MouseDown(int tool, int32_t x, int32_t y)
{
    // Tested before any tool runs, so a press outside draws no random number.
    if (!Map->InPlayfield(float(x), float(y)))
        return;
    switch (tool) {
    case kToolObstacle: Scare(x, y); PlaceLandmark(TObjectKind::Obstacle, float(x), float(y)); break;
    case kToolFood: Scare(x, y); PlaceLandmark(TObjectKind::Food, float(x), float(y)); break;
    case kToolNest: Scare(x, y); PlaceLandmark(TObjectKind::Nest, float(x), float(y)); break;
    case kToolScare: Scare(x, y); break;
    case kToolRemove: RemoveObstacles(x, y); break;
    case kToolTrack: TrackNearest(x, y); break;
    default: break;
    }
}

// The returned pointer does not carry ownership: Release and RemoveObstacles find the landmark
// through the map's cells and delete it.
TLandmark* TWorld::PlaceLandmark(TObjectKind kind, float x, float y)
{
    TLandmark* landmark = nullptr;
    switch (kind) {
    case TObjectKind::Obstacle: landmark = new TObstaculo(Rng, *Pictures); break;
    case TObjectKind::Food: landmark = new TComida(Rng); break;
    case TObjectKind::Nest: landmark = new TCueva(); break;
    case TObjectKind::Ant: return nullptr;
    }
    landmark->SetPosition(x, y);
    Map->Place(landmark, x, y);
    return landmark;
}

void TWorld::Scare(int32_t x, int32_t y)
{
    scratch_.clear();
    Map->CollectNear(kScareCells, scratch_, float(x), float(y));
    const TVector3 point = VecMake(float(x), float(y), 0);
    for (TMapObject* obj : scratch_) {
        if (obj->Kind != TObjectKind::Ant)
            continue;
        auto& ant = static_cast<THormiguita&>(*obj);
        // Points from the press to the ant: (100, 100) and an ant at (103, 104) give (3, 4),
        // normalized to (0.6, 0.8). An ant exactly on the point has no way "away" and keeps its
        // direction.
        TVector3 away = VecSub(ant.Position, point);
        if (VecLength(away) != 0) {
            VecNormalize(away);
            ant.Direction = away;
        }
    }
}

void TWorld::RemoveObstacles(int32_t x, int32_t y)
{
    scratch_.clear();
    Map->CollectNear(kRemoveCells, scratch_, float(x), float(y));
    // Walks the collected list because Map->Remove changes the cells. Objects leave the map before
    // being deleted; scratch_ keeps their stale pointers afterwards, so each query must clear it
    // first.
    for (TMapObject* obj : scratch_) {
        if (obj->Kind == TObjectKind::Ant)
            continue;
        Map->Remove(obj);
        delete obj;
    }
}

void TWorld::TrackNearest(int32_t x, int32_t y)
{
    const TVector3 point = VecMake(float(x), float(y), 0);
    THormiguita* best = nullptr;
    float bestDist = kTrackNone;
    scratch_.clear();
    Map->CollectNear(kTrackCells, scratch_, float(x), float(y));
    for (TMapObject* obj : scratch_) {
        if (obj->Kind != TObjectKind::Ant)
            continue;
        auto& ant = static_cast<THormiguita&>(*obj);
        const float dist = VecLength(VecSub(point, ant.Position));
        // A marked ant within 10 beats nearer unmarked ones: with an unmarked ant at 2 and a
        // marked one at 9, the marked one is taken and so unmarked. Otherwise the nearest under 15
        // wins, the first found on a tie. Taking a marked ant ends the scan.
        if ((dist < kTrackReach && dist < bestDist) || (ant.Tracked && dist < kTrackedReach)) {
            best = &ant;
            bestDist = dist;
            if (ant.Tracked)
                break;
        }
    }
    if (best)
        best->ToggleTracked();
}

std::vector<TLandmark*> TWorld::Landmarks() const
{
    std::vector<TLandmark*> landmarks;
    if (!Map)
        return landmarks;
    for (const TGridList& cell : Map->Cells)
        for (TMapObject* obj : cell.Items)
            if (obj->Kind != TObjectKind::Ant)
                landmarks.push_back(static_cast<TLandmark*>(obj));
    return landmarks;
}

// Swapping the pointers leaves maps and ants at their addresses, so the cells stay valid and only
// each ant's World needs setting. Eaten and scratch_ are not exchanged, so this belongs between
// frames, when Eaten is empty.
void TWorld::SwapState(TWorld& other)
{
    std::swap(Rng, other.Rng);
    std::swap(Settings, other.Settings);
    std::swap(Stats, other.Stats);
    std::swap(Frame, other.Frame);
    std::swap(StartSeed, other.StartSeed);
    std::swap(NextAntId, other.NextAntId);
    std::swap(Pictures, other.Pictures);
    std::swap(Map, other.Map);
    std::swap(Ants, other.Ants);
    for (auto& ant : Ants)
        ant->World = this;
    for (auto& ant : other.Ants)
        ant->World = &other;
}

} // namespace antsim
