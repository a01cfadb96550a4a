#include "simulation/hormiguita.h"

#include "math/exact_filters.h"
#include "simulation/world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace antsim {

namespace {

constexpr long double kFullTurn = 6.28L;      // the heading draw's range, not exactly 2π
constexpr int32_t kFirstRestRange = 200;      // a new ant rests 10 … 209 ticks
constexpr int32_t kFirstRestMin = 10;
constexpr int32_t kRestChance = 200;          // a walking ant starts a rest when Random(200) = 1
constexpr int32_t kRestRange = 50;
constexpr long double kTurnWidening = 0.1L;   // how much wider each blocked-step try turns
// A step longer than the playfield fits in no direction; give up turning after this many tries.
constexpr int kMaxTurnTries = 10000;
constexpr int32_t kMemoryPeriod = 3;
constexpr TVector3 kInitialMemory{1, 1, 0};
static_assert(kFirstRestMin + kFirstRestRange - 1 <= kMaxRestTicks && kRestRange - 1 <= kMaxRestTicks);

constexpr uint32_t kShadowColor = 0x808080;
constexpr uint32_t kBodyColor = 0x000000;
constexpr uint32_t kTrailColor = 0x606060;
constexpr uint32_t kFoodColor = 0xFFFFFF;
constexpr int32_t kMarkHalfSize = 5;

// Counters wrap around like the 32-bit integers they are, instead of overflowing.
int32_t Increment(int32_t value) { return int32_t(uint32_t(value) + 1u); }

// To the nearest whole number, ties to even, as lrint rounds in the default mode, but without a
// library call: adding and taking away 1.5 · 2⁶³ leaves no fraction bits in the 64-bit
// significand, and the sum keeps the parity of the whole part. Exact below 2⁶² in magnitude;
// values outside the int32 range take lrint's path.
int32_t RoundHalfEven(long double value)
{
    constexpr long double kNoFraction = 0x1.8p63L;
    if (!(std::fabs(value) < 0x1p31L))
        return int32_t(std::lrint(value));
    // The whole number is exact in a double, whose conversion needs no change of x87 rounding.
    return int32_t(static_cast<double>((value + kNoFraction) - kNoFraction));
}

} // namespace

THormiguita::THormiguita(TWorld& world, TAntId id, int32_t memorySize)
    : TMapObject(TObjectKind::Ant),
      Id(id),
      World(&world),
      Map(world.Map.get()),
      MemorySize(std::clamp(memorySize, 1, kMemoryCapacity))
{
    assert(memorySize >= 1 && memorySize <= kMemoryCapacity);
    ScanTag = uint8_t(Goal);
    ScanRank = Steps;
    ScanKey = Id;
    ScanLink = Partner;
}

THormiguita::THormiguita(TWorld& world) : THormiguita(world, world.NextAntId++, world.Settings.MemorySize)
{
    TRandomSource& random = world.Rng;
    const auto a = static_cast<float>(random.Random() * kFullTurn);
    Direction = VecMake(static_cast<float>(std::sin(static_cast<long double>(a))),
                        static_cast<float>(std::cos(static_cast<long double>(a))), 0);
    State = kResting;
    RestTicks = random.Random(kFirstRestRange) + kFirstRestMin;
    Memory.fill(kInitialMemory);
    const int32_t r = random.Random(55);
    const int32_t b = random.Random(155);
    MarkColor = PackColor(255, uint8_t(100 + b), 255, uint8_t(200 + r));
}

void THormiguita::SetPosition(float x, float y)
{
    Position = VecMake(x, y, 0);
    Map->Place(this, x, y);
}

void THormiguita::SyncCellEntry()
{
    ScanTag = uint8_t(Goal);
    ScanRank = Steps;
    ScanLink = Partner;
    if (CellCol >= 0)
        Map->Cell(CellCol, CellRow).Update(this, Position.X, Position.Y);
}

void THormiguita::Turn(float angle)
{
    Direction = VecRotateZ(Direction, angle);
}

void THormiguita::Step()
{
    switch (State) {
    case kWalking: {
        const float speed = World->Settings.Speed;
        VecScale(Direction, speed);
        Advance();
        VecScale(Direction, 1.0f / speed); // one operation: float rounds it as extended precision would
        Wander();
        Sense();
        break;
    }
    case kResting:
        if (--RestTicks <= 0) {
            State = kWalking;
            Partner = kNoAnt;
        }
        break;
    case kLoading:
        if (--LoadTicks <= 0) {
            State = kWalking;
            Goal = kGoalNest;
            Steps = 0;
        }
        break;
    default:
        break;
    }
    Steps = Increment(Steps);
    BestHeard = Increment(BestHeard);
    ScanTag = uint8_t(Goal);
    ScanRank = Steps;
    ScanLink = Partner;
    Map->Place(this, Position.X, Position.Y);
    if (Steps % kMemoryPeriod == 0)
        RefreshMemory();
}

void THormiguita::RefreshMemory()
{
    // The oldest record becomes the newest: the head moves on and the old head takes the position.
    Memory[size_t(MemoryHead)] = Position;
    MemoryHead = (MemoryHead + 1) % MemorySize;
}

void THormiguita::Advance()
{
    TVector3 next = VecAdd(Position, Direction);
    if (Map->InPlayfield(next.X, next.Y)) {
        Position = next;
        return;
    }
    // Blocked by the margin: turn in ever wider random angles until a step would fit, but stay.
    float amplitude = 0;
    for (int tries = 0; tries < kMaxTurnTries; ++tries) {
        amplitude = static_cast<float>(amplitude + kTurnWidening);
        Turn(World->Rng.Centered(amplitude));
        next = VecAdd(Position, Direction);
        const bool vanished = VecLength(Direction) == 0;
        if (vanished) {
            Direction = VecMake(1, 0, 0);
            amplitude = static_cast<float>(kTurnWidening);
        }
        if (!vanished && Map->InPlayfield(next.X, next.Y))
            return;
    }
}

void THormiguita::Wander()
{
    const float craziness = World->Settings.Craziness;
    TRandomSource& random = World->Rng;
    Turn(random.Centered(craziness));
    if (random.Random(kRestChance) == 1) {
        State = kResting;
        RestTicks = random.Random(kRestRange);
    }
}

void THormiguita::Draw(TDrawing& target)
{
    const float px = Position.X, py = Position.Y;
    const float dx = Direction.X, dy = Direction.Y;
    // The dots: the position and three points ahead, each rounded to the nearest whole dot (ties to
    // even) from its sum in extended precision; in double, where those sums are exact, which they
    // are for every position and heading an ant can have on the playfield (SumsExactInDouble).
    int32_t mx = 0, my = 0, b1x = 0, b1y = 0, b2x = 0, b2y = 0, fx = 0, fy = 0;
    const bool inDouble = SumsExactInDouble(px, dx) && SumsExactInDouble(py, dy);
    if (inDouble) {
        mx = RoundedSumInDouble(px, 0, 1), my = RoundedSumInDouble(py, 0, 1);
        b1x = RoundedSumInDouble(px, dx, 1), b1y = RoundedSumInDouble(py, dy, 1);
        b2x = RoundedSumInDouble(px, dx, 2), b2y = RoundedSumInDouble(py, dy, 2);
        fx = RoundedSumInDouble(px, dx, 4), fy = RoundedSumInDouble(py, dy, 4);
    }
    if (!inDouble || kVerifyFilters) {
        const long double lpx = px, lpy = py, ldx = dx, ldy = dy;
        const int32_t exact[8] = {RoundHalfEven(lpx),          RoundHalfEven(lpy),          RoundHalfEven(lpx + ldx),
                                  RoundHalfEven(lpy + ldy),    RoundHalfEven(lpx + 2 * ldx), RoundHalfEven(lpy + 2 * ldy),
                                  RoundHalfEven(lpx + 4 * ldx), RoundHalfEven(lpy + 4 * ldy)};
        const int32_t decided[8] = {mx, my, b1x, b1y, b2x, b2y, fx, fy};
        TallyFilter(TFilterSite::RoundedSum, !inDouble, inDouble && !std::equal(exact, exact + 8, decided));
        mx = exact[0], my = exact[1], b1x = exact[2], b1y = exact[3];
        b2x = exact[4], b2y = exact[5], fx = exact[6], fy = exact[7];
    }
    const bool carriesFood = Goal == kGoalNest && State != kLoading;

    // Positions stay inside the playfield margins and the heading has unit length, so everything
    // lands well inside the frame; an ant pushed off it by some odd setting is not drawn.
    constexpr int32_t kReach = 8;
    if (!target.Contains(mx - kReach, my - kReach) || !target.Contains(mx + kReach, my + kReach) ||
        !target.Contains(fx - 1, fy - 1) || !target.Contains(fx + 2, fy + 2))
        return;

    target.SetColor(mx + 1, my, kShadowColor);
    target.SetColor(b1x + 1, b1y, kShadowColor);
    target.SetColor(b2x + 1, b2y, kShadowColor);
    if (carriesFood)
        target.FillRect(fx + 1, fy + 1, fx + 2, fy + 2, kShadowColor);
    target.SetColor(mx, my, kBodyColor);
    target.SetColor(b1x, b1y, kTrailColor);
    target.SetColor(b2x, b2y, kTrailColor);
    if (carriesFood)
        target.FillRect(fx, fy, fx + 1, fy + 1, kFoodColor);
    if (Tracked)
        target.FrameRect(mx - kMarkHalfSize, my - kMarkHalfSize, mx + kMarkHalfSize,
                         my + kMarkHalfSize, MarkColor);
}

} // namespace antsim
