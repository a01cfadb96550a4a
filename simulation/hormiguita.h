#pragma once
// THormiguita: one ant. It knows a short trace of its own path (Memory), how many ticks ago it was
// last at the kind of place it walks away from (Steps), and the freshest such figure it has heard
// from ants it met (BestHeard).

#include "map/map.h"
#include "math/vector.h"

#include <cstdint>
#include <array>

namespace antsim {

class TObstaculo;
class TComida;
class TCueva;
class TWorld;

/// Identifies an ant for life; never reused, so a released ant is never mistaken for a new one.
using TAntId = uint64_t;
inline constexpr TAntId kNoAnt = 0;

enum TAntState : int32_t { kWalking = 0, kResting = 1, kLoading = 2 };
enum TAntGoal : int32_t { kGoalNest = 1, kGoalFood = 2 };
/// Steps or BestHeard at this value mean "never".
inline constexpr int32_t kNever = 1000000;
/// The tick counters' ranges, as the program fills them: a rest lasts at most the longest first
/// rest (209 ticks) and runs down to −1 (a rest of 0 ends after one tick); a load lasts 50 … 69
/// ticks and runs down to 0. A meeting's rest (the MeetRest setting) lies within a rest's range.
inline constexpr int32_t kMinRestTicks = -1;
inline constexpr int32_t kMaxRestTicks = 209;
inline constexpr int32_t kMaxLoadTicks = 69;

class THormiguita final : public TMapObject {
public:
    /// A resting ant of `world` at (0, 0, 0) in no cell, with the next ant id and the world's
    /// memory size; four random draws: heading, rest, two frame colours.
    explicit THormiguita(TWorld& world);
    /// An ant being restored: `id` and a memory of `memorySize` records, every other field at its
    /// default; no random draw. The caller sets the fields and places it.
    THormiguita(TWorld& world, TAntId id, int32_t memorySize);

    /// One tick: walk (step, turn, sense) or count down a rest or a load; then re-place, age and,
    /// every third count of Steps, refresh the path memory.
    void Step();
    /// Position := (x, y, 0) and the ant is placed into the cell of that point.
    void SetPosition(float x, float y);
    /// The oldest remembered position.
    TVector3 OldestMemory() const { return Memory[MemoryHead]; }
    void ToggleTracked() { Tracked = !Tracked; }
    /// The ant into `target`: a black dot, two grey dots ahead, their shadows, the food it carries
    /// and, when tracked, its frame.
    void Draw(TDrawing& target) override;

    // Steps of a walking tick.
    void Advance();
    void Wander();
    void Sense();
    void MeetAnt(THormiguita& other);
    void MeetObstacle(TObstaculo& obstacle);
    void MeetFood(TComida& heap);
    void MeetNest(TCueva& nest);

    /// Turns Direction by `angle` radians about the z axis (counter-clockwise on the screen).
    void Turn(float angle);
    /// Copies Goal, Steps and Partner into the scan fields its cell keeps for the ant (ScanTag,
    /// ScanRank, ScanLink; ScanKey is the Id from the start). Step does this itself; code that sets
    /// Goal, Steps or Partner directly on a placed ant calls it afterwards, and code that moves a
    /// placed ant calls SetPosition.
    void SyncCellEntry();

    /// Records the path memory holds at most: it lives in the ant.
    static constexpr int32_t kMemoryCapacity = 5;

    // What other ants read when they meet this one comes first, so that a meeting touches one or
    // two cache lines of the ant. Position.Z and Direction.Z stay 0: ants walk in the plane.
    TVector3 Position;
    int32_t Goal = kGoalFood; // see SyncCellEntry
    int32_t Steps = kNever;   // see SyncCellEntry
    const TAntId Id;
    TAntId Partner = kNoAnt;  // see SyncCellEntry
    int32_t BestHeard = kNever;
    TVector3 Direction;
    int32_t State = kResting;
    int32_t RestTicks = 0;
    int32_t LoadTicks = 0;
    TAntId LastMet = kNoAnt;
    TWorld* World;
    TMap* Map;
    int32_t MemorySize = 0;
    int32_t MemoryHead = 0;
    std::array<TVector3, kMemoryCapacity> Memory{}; // a ring of MemorySize records; the head is the oldest
    uint32_t MarkColor = 0;
    bool Tracked = false;

private:
    void RefreshMemory();
};

} // namespace antsim
