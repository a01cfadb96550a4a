/*
 * Builds the simulated world from a picture, advances it and applies the user's tools and entries.
 * A text drawn into a small mask decides where ants may start; after that each tick steps the ants
 * and renders the map. The driver's vector owns the ants, while landmarks are held only through
 * the map's cells and are deleted by hand. Create or CreateFrom must have succeeded before ticks,
 * population changes or presses, which use the map unchecked. The tools that look for nearby
 * objects share scratch_ and clear it before use.
 */
#include "driver.h"

#include "entry_text.h"
#include "landmarks.h"
#include "mono_text.h"
#include "picture_loader.h"
#include "random.h"
#include "settings.h"
#include "simulation_init.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int32_t kSpawnScale = 10;      // one spawn mask dot stands for 10 × 10 playfield units
constexpr int32_t kSpawnMarginX = 25;    // candidates: x = 25 + Random(W − 50)
constexpr int32_t kSpawnSpanX = 50;
constexpr int32_t kSpawnMarginY = 25;    // candidates: y = 25 + Random(H − 60)
constexpr int32_t kSpawnSpanY = 60;
constexpr TColor kMaskBackground = 0xFFFFFFFFu;
constexpr TColor kSpawnDot = 0;
constexpr TColor kSpawnTextCell = 0x00FFFFFFu; // the text's cell, under the glyphs

constexpr int32_t kScareCells = 3;
constexpr int32_t kRemoveCells = 1;
constexpr int32_t kTrackCells = 8;
constexpr float kTrackReach = 15;        // an ant nearer than this may be taken
constexpr float kTrackedReach = 10;      // a marked ant nearer than this is always taken
// Start value for the nearest distance so far; it only has to exceed kTrackReach.
constexpr float kTrackNone = 100000;

} // namespace

TDriver::~TDriver() { Release(); }

// The landmarks are listed first, because the map's cells are the only record of them and go with
// the map. Without a map the list is empty, so calling this twice does no harm.
void TDriver::Release()
{
    const std::vector<TLandmark*> landmarks = Landmarks();
    Map.reset();
    for (TLandmark* landmark : landmarks)
        delete landmark;
    Ants.clear();
    SpawnMask.reset();
}

// The picture is loaded before anything is released, so a failed load leaves the present world as
// it was.
TStatus TDriver::Create(const std::string& dataDir)
{
    QImage background;
    if (TStatus status = LoadPicture(DataFilePath(dataDir, kBackgroundFile), kPlayfieldPictureLimits, background); !status)
        return status;
    return CreateFrom(background, kBackgroundFile);
}

// The old world is released first, so a failure from here on leaves the driver empty rather than
// with its former world. Each stage runs only if the one before succeeded.
TStatus TDriver::CreateFrom(const QImage& background, const std::string& name)
{
    Release();
    Map = std::make_unique<TMap>(kMapColumns, kMapRows);
    Map->SetBackground(background);
    TStatus status = CheckPicture(name);
    if (status)
        status = BuildSpawnMask();
    if (status) {
        // Every spawn candidate lies in this block of mask dots; without a glyph dot in it no
        // candidate would ever be accepted.
        const int32_t lastCol = (kSpawnMarginX + Width() - kSpawnSpanX - 1) / kSpawnScale;
        // For an 800 × 600 picture, x runs from 25 to 774 and y from 25 to 564, which are mask
        // columns 2 to 77 and rows 2 to 56.
        const int32_t lastRow = (kSpawnMarginY + Height() - kSpawnSpanY - 1) / kSpawnScale;
        bool reachable = false;
        for (int32_t row = kSpawnMarginY / kSpawnScale; row <= lastRow && !reachable; ++row)
            for (int32_t col = kSpawnMarginX / kSpawnScale; col <= lastCol && !reachable; ++col)
                reachable = SpawnMask->GetColor(col, row) == kSpawnDot;
        // SpawnAnt draws until it hits a glyph dot, so without one in reach it would never return.
        if (!reachable)
            status = TStatus::Error("Playfield picture \"" + name + "\" (" + std::to_string(Width()) +
                                   " × " + std::to_string(Height()) +
                                   " dots) leaves no room for the spawn text");
    }
    if (!status) {
        Release();
        return status;
    }
    CreateAnts();
    return TStatus::Ok();
}

TStatus TDriver::CheckPicture(const std::string& name) const
{
    const std::string size = std::to_string(Width()) + " × " + std::to_string(Height());
    // Keeps the ranges given to Random in SpawnAnt at 1 or more.
    if (Width() <= kSpawnSpanX || Height() <= kSpawnSpanY)
        return TStatus::Error("Playfield picture \"" + name + "\" is too small (" + size +
                             " dots; it must be wider than 50 and taller than 60)");
    // A dark picture may be larger than the playfield, but must cover it in both directions; with
    // none loaded there is nothing to compare.
    if (ShadowSurface && (ShadowSurface->Width < Width() || ShadowSurface->Height < Height()))
        return TStatus::Error(std::string("Dark picture \"") + kShadowFile + "\" (" +
                             std::to_string(ShadowSurface->Width) + " × " +
                             std::to_string(ShadowSurface->Height) +
                             " dots) is smaller than the playfield picture \"" + name + "\" (" +
                             size + " dots)");
    return TStatus::Ok();
}

TStatus TDriver::BuildSpawnMask()
{
    // The font file at a fixed size, drawn by our own FreeType renderer: no setting of the
    // desktop or the environment can move a dot, and so the starting population.
    TMonoFont font;
    TTextExtent cell;
    TStatus status = font.Open(kSpawnFontFile, kSpawnFontPixelSize);
    if (status)
        status = font.Measure(kSpawnText, cell);
    if (!status)
        return TStatus::Error(status.Message() + " (the spawn text's font; Debian package fonts-dejavu-core)");
    SpawnMask = std::make_unique<TDrawing>();
    SpawnMask->SetSize(Width() / kSpawnScale, Height() / kSpawnScale);
    SpawnMask->UpdateLines();
    SpawnMask->Clear(kMaskBackground);
    // The text is centred, and x or y turns negative when it is larger than the mask. Only the
    // filled cell is clamped: a text 100 wide on a mask 80 wide starts at -10, and the fill covers
    // 0 to 79.
    const int32_t x = SpawnMask->Width / 2 - cell.Width / 2;
    const int32_t y = SpawnMask->Height / 2 - cell.Height / 2;
    SpawnMask->FillRect(std::max(x, 0), std::max(y, 0), std::min(x + cell.Width, SpawnMask->Width) - 1,
                        std::min(y + cell.Height, SpawnMask->Height) - 1, kSpawnTextCell);
    return font.Draw(*SpawnMask, x, y, kSpawnText, kSpawnDot);
}

void TDriver::CreateAnts()
{
    Ants.clear();
    Ants.resize(kInitialAntCount);
    for (size_t i = 0; i < Ants.size(); ++i)
        SpawnAnt(i);
}

// Draws points until one falls on a glyph dot; x = 137, y = 92 looks at mask dot (13, 9). Refused
// points use up random numbers too, so a change to the mask, the ranges or the x-then-y order
// moves this ant and those created after it. The slot must be empty or its ant already taken off
// the map, since this only overwrites it.
void TDriver::SpawnAnt(size_t i)
{
    int32_t x = 0, y = 0;
    do {
        x = kSpawnMarginX + Random(Width() - kSpawnSpanX);
        y = kSpawnMarginY + Random(Height() - kSpawnSpanY);
    } while (SpawnMask->GetColor(x / kSpawnScale, y / kSpawnScale) != kSpawnDot);
    Ants[i] = std::make_unique<THormiguita>(*Map);
    Ants[i]->SetPosition(float(x), float(y));
}

// Ants step one after another in index order, and the map is rendered once all have moved, so the
// picture shows a finished tick.
void TDriver::Tick()
{
    const size_t n = Ants.size();
    for (size_t i = 0; i < n; ++i)
        Ants[i]->Step();
    Map->Render();
}

// Changes only the end of the list: going from 100 to 80 drops ants 80 to 99, and going back
// spawns 20 new ones while the first 80 carry on. A negative count is taken as 0.
void TDriver::ResizePopulation(int32_t n)
{
    const auto count = size_t(std::max(n, 0));
    const size_t previous = Ants.size();
    if (count < previous) {
        for (size_t i = count; i < previous; ++i) {
            // The map must forget the ant before it is destroyed, or its cells would keep a
            // pointer to freed memory.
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

// Like the two entries below, changes something only when the text parses; otherwise it returns
// false and the old value stays in force.
bool TDriver::EnterCount(std::string_view text)
{
    const std::optional<int32_t> count = ParseAntCount(text);
    if (count)
        ResizePopulation(*count);
    return count.has_value();
}

bool TDriver::EnterCraziness(std::string_view text)
{
    const std::optional<float> craziness = ParseCraziness(text);
    if (craziness)
        Settings.Craziness = *craziness;
    return craziness.has_value();
}

bool TDriver::EnterSpeed(std::string_view text)
{
    const std::optional<float> speed = ParseSpeed(text);
    if (speed)
        Settings.Speed = *speed;
    return speed.has_value();
}

void TDriver::MouseDown(int tool, int32_t x, int32_t y)
{
    if (!Map->InPlayfield(float(x), float(y)))
        return;
    // Placing a landmark first turns the ants nearby away from the point. An unknown tool does
    // nothing.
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

// The new landmark is owned through the map's cells; the returned pointer is only lent and ends
// with RemoveObstacles or Release. An ant is not a landmark and gives null.
TLandmark* TDriver::PlaceLandmark(TObjectKind kind, float x, float y)
{
    TLandmark* landmark = nullptr;
    switch (kind) {
    case TObjectKind::Obstacle: landmark = new TObstaculo(); break;
    case TObjectKind::Food: landmark = new TComida(); break;
    case TObjectKind::Nest: landmark = new TCueva(); break;
    case TObjectKind::Ant: return nullptr;
    }
    landmark->SetPosition(x, y);
    Map->Place(landmark, x, y);
    return landmark;
}

void TDriver::Scare(int32_t x, int32_t y)
{
    scratch_.clear();
    Map->CollectNear(kScareCells, scratch_, float(x), float(y));
    const TVector3 point = VecMake(float(x), float(y), 0);
    for (TMapObject* obj : scratch_) {
        if (obj->Kind != TObjectKind::Ant)
            continue;
        auto& ant = static_cast<THormiguita&>(*obj);
        TVector3 away = VecSub(ant.Position, point);
        // An ant exactly on the point has no direction away from it and keeps its own. Otherwise
        // the direction has length 1: a press at (10, 0) turns an ant at (13, 4) to (0.6, 0.8).
        if (VecLength(away) != 0) {
            VecNormalize(away);
            ant.Direction = away;
        }
    }
}

// Takes away food and nests as well as obstacles; only ants are spared. The loop runs over the
// collected list rather than the cells, so removing an object does not disturb it.
void TDriver::RemoveObstacles(int32_t x, int32_t y)
{
    scratch_.clear();
    Map->CollectNear(kRemoveCells, scratch_, float(x), float(y));
    for (TMapObject* obj : scratch_) {
        if (obj->Kind == TObjectKind::Ant)
            continue;
        Map->Remove(obj);
        delete obj;
    }
}

void TDriver::TrackNearest(int32_t x, int32_t y)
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
        // A marked ant within 10 wins over a nearer unmarked one, so that it can be unmarked in a
        // crowd: with an unmarked ant at 4 and a marked one at 9, the marked one is toggled.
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

// Lists landmarks cell by cell, not in the order they were placed. Release deletes each entry,
// which relies on a landmark standing in one cell only.
std::vector<TLandmark*> TDriver::Landmarks() const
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
