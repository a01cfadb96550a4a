// Saving and restoring a world's state in the snapshot format (snapshot.h).

#include "simulation/snapshot.h"

#include "raster/file_bytes.h"
#include "raster/output_file.h"
#include "simulation/entry_text.h"
#include "simulation/world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace antsim {

// Put and Get copy values in the machine's own byte order, so the little-endian layout of the
// format holds only where the machine has that order too.
static_assert(std::endian::native == std::endian::little, "the snapshot writer assumes a little-endian machine");

// The reader accepts memory sizes up to kMaxSnapshotMemory and builds ants with them. If the two
// limits parted, it could accept more positions than an ant holds, or refuse a state that
// SaveState wrote.
static_assert(kMaxSnapshotMemory == THormiguita::kMemoryCapacity);

namespace {

constexpr size_t kFingerprintBytes = 32;
constexpr size_t kHeaderBytes = kSnapshotHeaderBytes;
// The smallest ant record (a memory of one position) and landmark record, for bounding counts
// by the bytes that are there before anything is allocated.
constexpr size_t kMinAntBytes = 8 + 24 + 12 + 16 + 12 + 2 + 4 + 8 + 12;
// The kind byte and a u32 ant index make the smallest item; a landmark needs at least 17 bytes.
constexpr size_t kMinItemBytes = 1 + 4;

// zlib takes the length as a uInt, which may be narrower than size_t, so the bytes go in by chunks
// of at most 1 GiB, with the running checksum carried from one chunk to the next.
uint32_t Crc32(std::string_view bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = uInt(std::min<size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), chunk);
        done += chunk;
    }
    return uint32_t(crc);
}

// Appends fields one after another without padding. The type passed to Put fixes a field's width
// in the file, so changing the type of a saved member changes the format, and the matching Get in
// TSnapshotReader must change with it.
class TWriter {
public:
    template <class T>
    void Put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof(T));
        std::memcpy(bytes_.data() + at, &value, sizeof(T));
    }
    // Goes component by component, so the layout of the struct itself has no part in the file.
    void PutVector(const TVector3& v)
    {
        Put(v.X);
        Put(v.Y);
        Put(v.Z);
    }
    void PutBytes(std::string_view bytes) { bytes_.append(bytes); }
    // Handed out as a mutable reference so that SealSnapshot can move the finished buffer out
    // instead of copying it.
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

// Reads fields off the body; a read past its end sets the failure once and yields zeros.
class TReader {
public:
    explicit TReader(std::string_view bytes) : bytes_(bytes) {}

    // A failed read moves the position to the end, so later reads of fields fail as well. Callers
    // can therefore read a whole run of fields and ask Failed() once, before using any of them.
    template <class T>
    T Get()
    {
        T value{};
        // The position never passes the end, so this subtraction cannot wrap; adding the wanted
        // size to the position instead could overflow in GetBytes for a huge n.
        if (bytes_.size() - at_ < sizeof(T)) {
            failed_ = true;
            at_ = bytes_.size();
            return value;
        }
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    // Separate statements fix the order X, Y, Z; as arguments of one call, the three reads could
    // run in any order.
    TVector3 GetVector()
    {
        TVector3 v;
        v.X = Get<float>();
        v.Y = Get<float>();
        v.Z = Get<float>();
        return v;
    }
    // Returns a view into the bytes the reader was given, not a copy, so those bytes must outlive
    // it.
    std::string_view GetBytes(size_t n)
    {
        if (bytes_.size() - at_ < n) {
            failed_ = true;
            at_ = bytes_.size();
            return {};
        }
        at_ += n;
        return bytes_.substr(at_ - n, n);
    }
    size_t Left() const { return bytes_.size() - at_; }
    bool Failed() const { return failed_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool failed_ = false;
};

bool Finite(const TVector3& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

// How far a heading's length may lie from 1, as the program itself leaves it. Normalising (a
// multiplication by the single-precision reciprocal) and the first heading (a sine and a cosine)
// are exact to a few units in 2⁻²³. But a walking step scales the heading by the speed and back
// by the single-precision reciprocal of the speed, and the heading of an ant that meets nothing
// is never normalised again: its length strays by up to about 10⁻⁷ a frame, always the same way
// for a given speed (measured: 2.3·10⁻⁸ a frame at speed 3, 4·10⁻⁸ at speed 7). So the bound on
// |ln length| grows with the frame: kHeadingSlack plus kHeadingDrift a frame, twice the
// largest stray each step can make (two roundings of 2⁻²⁴ and the turn's).
//
// Growth has a ceiling all the same, whatever the frame. The speed is bounded so that a step
// fits from any point in a good share of directions (TMap::LongestStep); a heading's length
// multiplies the step, and once the step outgrows that bound by much, an ant in the middle of the
// playfield finds no direction at all: it turns its widest search every frame and never moves.
// So a step may be at most kStepStretch times the longest step. Only an ant alone for millions of
// frames (10⁸ at the usual speeds) drifts that far; a state with such ants is refused, since each
// of them would make every frame crawl.
constexpr double kHeadingSlack = 1e-3;
// About 4.8·10⁻⁷ a frame. At frame 1,000,000 the bound on |ln length| is 0.001 + 0.477 = 0.478,
// which admits lengths from about 0.62 to 1.61; at frame 0 only about 0.999 to 1.001.
constexpr double kHeadingDrift = 0x1p-21;
constexpr double kStepStretch = 1.25;

// The two refusals stay apart because ReadAnts words them differently: one is about the frame
// count, the other about the speed.
enum class THeadingFit { Fits, StrayedTooFar, LongerThanPlayfield };

// The stray multiplies the length frame after frame, so it adds up in the logarithm. That lets the
// bound grow linearly with the frame and treats shrinking and growing alike.
THeadingFit FitHeading(const TVector3& direction, int64_t frame, double longestStep)
{
    const double length = VecLength(direction);
    // The comparison is negated so that a NaN length is refused too. A zero heading fails here as
    // well, since its logarithm is minus infinity.
    if (!(std::fabs(std::log(length)) <= kHeadingSlack + double(frame) * kHeadingDrift))
        return THeadingFit::StrayedTooFar;
    if (length > longestStep)
        return THeadingFit::LongerThanPlayfield;
    return THeadingFit::Fits;
}

std::string OutOfRange(const std::string& field, int64_t value, int64_t low, int64_t high)
{
    return field + " out of range (" + std::to_string(value) + "; " + std::to_string(low) + " … " +
           std::to_string(high) + ")";
}

// Nine significant digits tell any two floats apart, so a speed just above a limit does not print
// as the limit itself: the next float after 7 shows as 7.00000048.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}
// Everything in a world lies in the playfield's plane, and the scan's pre-test relies on it.
bool Planar(const TVector3& v) { return v.Z == 0; }

} // namespace

// Writes the body in the order in which ReadHead, ReadAnts and ReadCells take it back. Nothing in
// the body marks where a field begins, so one field added, dropped or moved here shifts everything
// behind it; both sides and kSnapshotVersion have to change together. ScanLink and ScanRank are
// not written, as the reader sets them again from Partner and Steps.
std::string TWorld::SaveState() const
{
    TWriter body;
    body.Put(Frame);
    body.Put(StartSeed);
    body.Put(Rng.Seed);
    body.Put(NextAntId);
    body.Put(Settings.Craziness);
    body.Put(Settings.SightRange);
    body.Put(Settings.TouchRange);
    body.Put(Settings.Speed);
    body.Put(Settings.MeetRest);
    body.Put(Settings.SenseCells);
    body.Put(Settings.MemorySize);
    body.Put(Stats.FoodPickups);
    body.Put(Stats.FoodDeliveries);
    body.Put(Stats.HeapsEaten);
    body.Put(Stats.Stops);
    body.Put(Stats.NewsPassed);
    body.Put(Width());
    body.Put(Height());
    body.Put(Map->ColCount);
    body.Put(Map->RowCount);

    body.Put(uint32_t(Ants.size()));
    // Cells name ants by their index in stepping order.
    std::vector<std::pair<const TMapObject*, uint32_t>> indices;
    indices.reserve(Ants.size());
    for (size_t i = 0; i < Ants.size(); ++i) {
        const THormiguita& ant = *Ants[i];
        indices.emplace_back(&ant, uint32_t(i));
        body.Put(ant.Id);
        body.PutVector(ant.Position);
        body.PutVector(ant.Direction);
        body.Put(ant.State);
        body.Put(ant.RestTicks);
        body.Put(ant.LoadTicks);
        body.Put(ant.LastMet);
        body.Put(ant.Partner);
        body.Put(ant.Goal);
        body.Put(ant.Steps);
        body.Put(ant.BestHeard);
        body.Put(uint8_t(ant.Tracked));
        body.Put(ant.ScanTag);
        body.Put(ant.MarkColor);
        body.Put(ant.MemorySize);
        body.Put(ant.MemoryHead);
        // The positions go out in slot order, not starting from MemoryHead; as the head is saved
        // too, the reader can put each one back in its own slot.
        for (int32_t m = 0; m < ant.MemorySize; ++m)
            body.PutVector(ant.Memory[size_t(m)]);
    }
    // Sorted by address so that each ant met in a cell is found by binary search rather than by a
    // pass over all ants. The addresses serve the lookup alone; what reaches the file is the
    // index.
    std::sort(indices.begin(), indices.end());
    // Searching with index 0 lands on the pair with this address, as no index is smaller. There is
    // no answer for a miss: the lookup relies on each ant listed in the map being in Ants too.
    const auto indexOf = [&indices](const TMapObject* ant) {
        return std::lower_bound(indices.begin(), indices.end(), std::make_pair(ant, uint32_t(0)))->second;
    };
    // Landmarks are saved through the cells alone, whereas ants were written above and appear here
    // just as indices. Empty cells are written too, with a count of 0, because the reader expects
    // one count for each cell of the grid.
    for (const TGridList& cell : Map->Cells) {
        body.Put(uint32_t(cell.Items.size()));
        for (const TMapObject* obj : cell.Items) {
            body.Put(uint8_t(obj->Kind));
            if (obj->Kind == TObjectKind::Ant) {
                body.Put(indexOf(obj));
                continue;
            }
            const auto* landmark = static_cast<const TLandmark*>(obj);
            body.PutVector(landmark->Position);
            body.Put(landmark->Radius);
            // Stones alone carry this extra field, so a stone item takes 21 bytes after its kind
            // is counted, and food or a nest 17.
            if (obj->Kind == TObjectKind::Obstacle)
                body.Put(static_cast<const TObstaculo*>(obj)->StoneIndex);
        }
    }

    return SealSnapshot(Pictures->Fingerprint, body.Bytes());
}

std::string SealSnapshot(std::string_view fingerprint, std::string_view body)
{
    TWriter file;
    file.PutBytes(std::string_view(kSnapshotMagic, sizeof kSnapshotMagic));
    file.Put(kSnapshotVersion);
    // Cut or padded with zero bytes to exactly 32, so a fingerprint of 10 bytes gets 22 zeros.
    // LoadState finds the body at a fixed offset and depends on this width.
    std::string print(fingerprint.substr(0, kFingerprintBytes));
    print.resize(kFingerprintBytes);
    file.PutBytes(print);
    file.Put(uint64_t(body.size()));
    file.Put(Crc32(body));
    file.PutBytes(body);
    return std::move(file.Bytes());
}

// Builds a world from a snapshot body into `world`, which has the pictures and nothing else.
class TSnapshotReader {
public:
    TSnapshotReader(TWorld& world, std::string_view body) : world_(world), in_(body) {}

    /// Empty on success, else why the body cannot be restored.
    std::string Read()
    {
        // The order matters: ReadHead sets the limits and builds the map against which ReadAnts
        // checks positions, and ReadCells refers to the ants by their index.
        if (std::string why = ReadHead(); !why.empty())
            return why;
        if (std::string why = ReadAnts(); !why.empty())
            return why;
        if (std::string why = ReadCells(); !why.empty())
            return why;
        // Leftover bytes mean that the counts and the contents disagree, so the body is refused
        // even though each part could be read.
        if (in_.Left() != 0)
            return "it has " + std::to_string(in_.Left()) + " bytes too many at its end";
        return {};
    }

private:
    std::string Truncated() const { return "its contents end too early"; }
    // Within the playfield picture: where remembered positions lie (the first ones at (1, 1)).
    bool InPicture(const TVector3& p) const
    {
        // The far edges count as inside here. This test is for remembered positions; where an ant
        // or a landmark stands is checked with InPlayfield instead.
        return p.X >= 0 && p.X <= float(world_.Width()) && p.Y >= 0 && p.Y <= float(world_.Height());
    }

    // Reads straight into the world before checking, which does no harm because LoadState passes a
    // temporary world and throws it away when a reason comes back.
    std::string ReadHead()
    {
        TWorld& w = world_;
        w.Frame = in_.Get<int64_t>();
        w.StartSeed = in_.Get<uint32_t>();
        w.Rng.Seed = in_.Get<uint32_t>();
        w.NextAntId = in_.Get<uint64_t>();
        TSettings& s = w.Settings;
        s.Craziness = in_.Get<float>();
        s.SightRange = in_.Get<float>();
        s.TouchRange = in_.Get<float>();
        s.Speed = in_.Get<float>();
        s.MeetRest = in_.Get<int32_t>();
        s.SenseCells = in_.Get<int32_t>();
        s.MemorySize = in_.Get<int32_t>();
        w.Stats.FoodPickups = in_.Get<uint64_t>();
        w.Stats.FoodDeliveries = in_.Get<uint64_t>();
        w.Stats.HeapsEaten = in_.Get<uint64_t>();
        w.Stats.Stops = in_.Get<uint64_t>();
        w.Stats.NewsPassed = in_.Get<uint64_t>();
        const auto width = in_.Get<int32_t>(), height = in_.Get<int32_t>();
        const auto cols = in_.Get<int32_t>(), rows = in_.Get<int32_t>();
        // Must come before the range checks: fields behind the end read as zero, and a short body
        // would otherwise be reported as one with bad values.
        if (in_.Failed())
            return Truncated();
        if (w.Frame < 0 || w.Frame > kMaxFrame)
            return OutOfRange("its frame", w.Frame, 0, kMaxFrame);
        if (!std::isfinite(s.Craziness) || !std::isfinite(s.SightRange) || !std::isfinite(s.TouchRange) ||
            !IsValidSpeed(s.Speed))
            return "its settings are not valid numbers";
        if (s.SightRange < 0 || s.TouchRange < 0)
            return "its sight or touch range is negative";
        if (s.MeetRest < 0 || s.MeetRest > kMaxRestTicks)
            return OutOfRange("its meeting rest", s.MeetRest, 0, kMaxRestTicks);
        if (s.SenseCells < 0 || s.SenseCells > kMaxSnapshotSenseCells)
            return OutOfRange("its sensed cells", s.SenseCells, 0, kMaxSnapshotSenseCells);
        if (s.MemorySize < 1 || s.MemorySize > kMaxSnapshotMemory)
            return OutOfRange("its memory size", s.MemorySize, 1, kMaxSnapshotMemory);
        // The world takes its size from the loaded pictures, so the saved size serves as a check
        // and is not applied.
        if (width != w.Width() || height != w.Height())
            return "it was made over a playfield of " + std::to_string(width) + " × " + std::to_string(height) +
                   " dots, not " + std::to_string(w.Width()) + " × " + std::to_string(w.Height());
        if (cols != kMapColumns || rows != kMapRows)
            return "its grid of " + std::to_string(cols) + " × " + std::to_string(rows) + " cells is not this program's";
        // The map is built once its dimensions are known to be right, and before the ants and
        // cells are read, since their checks and Place work on it.
        w.Map = std::make_unique<TMap>(cols, rows);
        w.Map->SetBackground(w.Pictures->Background);
        if (!w.SpeedFits(s.Speed))
            return "its speed (" + Number(s.Speed) + ") is beyond what the playfield holds (at most " +
                   Number(w.MaxSpeed()) + " in magnitude)";
        return {};
    }

    // Takes each ant's fields into locals, checks them, and builds the ant only when they hold
    // together. The messages count ants from 1, while the cells refer to them from 0.
    std::string ReadAnts()
    {
        const auto count = in_.Get<uint32_t>();
        if (in_.Failed())
            return Truncated();
        // The count is held against the bytes left before anything is allocated. The smallest ant
        // record is 98 bytes, so with 980 bytes left a claim of 11 ants is refused.
        if (count > uint32_t(kMaxAntCount) || count > in_.Left() / kMinAntBytes)
            return "it claims " + std::to_string(count) + " ants, more than it can hold";
        TWorld& w = world_;
        // A step is speed times heading length, so the longest heading is the longest allowed step
        // divided by the speed. With a maximum speed of 10 and a speed of 5 it is 1.25 · 10 / 5 =
        // 2.5. The magnitude is taken because only the length of the step counts, not its sign.
        const double longestHeading = kStepStretch * w.MaxSpeed() / std::fabs(double(w.Settings.Speed));
        w.Ants.resize(count);
        std::vector<TAntId> ids(count);
        for (uint32_t i = 0; i < count; ++i) {
            const auto id = in_.Get<TAntId>();
            const TVector3 position = in_.GetVector(), direction = in_.GetVector();
            const auto state = in_.Get<int32_t>(), rest = in_.Get<int32_t>(), load = in_.Get<int32_t>();
            const auto lastMet = in_.Get<TAntId>(), partner = in_.Get<TAntId>();
            const auto goal = in_.Get<int32_t>(), steps = in_.Get<int32_t>(), bestHeard = in_.Get<int32_t>();
            const auto tracked = in_.Get<uint8_t>(), scanTag = in_.Get<uint8_t>();
            const auto markColor = in_.Get<uint32_t>();
            const auto memorySize = in_.Get<int32_t>(), memoryHead = in_.Get<int32_t>();
            if (in_.Failed())
                return Truncated();
            const std::string which = "ant " + std::to_string(i + 1);
            // NextAntId is the next id to be given out, so each id in use lies below it. An ant at
            // or above it could later share its id with a new one.
            if (id == kNoAnt || id >= w.NextAntId)
                return which + " has an id that was never given out";
            if (!Finite(position) || !Finite(direction))
                return which + " has a position or heading that is not a number";
            if (!Planar(position) || !Planar(direction))
                return which + " has a position or heading off the playfield's plane";
            if (!w.Map->InPlayfield(position.X, position.Y))
                return which + " is off the playfield (at " + Number(position.X) + ", " + Number(position.Y) + ")";
            switch (FitHeading(direction, w.Frame, longestHeading)) {
            case THeadingFit::Fits: break;
            case THeadingFit::StrayedTooFar:
                return which + " has a heading of length " + Number(VecLength(direction)) +
                       ", not 1 (nor as near it as frame " + std::to_string(w.Frame) + " leaves a heading)";
            case THeadingFit::LongerThanPlayfield:
                return which + " has a heading of length " + Number(VecLength(direction)) +
                       ": at speed " + Number(w.Settings.Speed) + " its steps would be longer than the playfield allows";
            }
            if (state < kWalking || state > kLoading || (goal != kGoalNest && goal != kGoalFood) || tracked > 1)
                return which + " has an unknown state";
            if (rest < kMinRestTicks || rest > kMaxRestTicks)
                return OutOfRange(which + "'s rest ticks", rest, kMinRestTicks, kMaxRestTicks);
            if (load < 0 || load > kMaxLoadTicks)
                return OutOfRange(which + "'s load ticks", load, 0, kMaxLoadTicks);
            // The ant named need not be among the saved ones; its id must merely lie below
            // NextAntId.
            if (lastMet >= w.NextAntId || partner >= w.NextAntId)
                return which + " names an ant it met by an id that was never given out";
            // Tested before the ant is built with this size. The lower bound comes first, so a
            // negative size never reaches the conversion to size_t; a remembered position takes 12
            // bytes, so a memory of 5 needs 60 more.
            if (memorySize < 1 || memorySize > kMaxSnapshotMemory || memoryHead < 0 || memoryHead >= memorySize ||
                size_t(memorySize) * 12 > in_.Left())
                return which + " has a memory of a size it cannot have";
            auto ant = std::make_unique<THormiguita>(w, id, memorySize);
            ant->Position = position;
            ant->Direction = direction;
            ant->State = state;
            ant->RestTicks = rest;
            ant->LoadTicks = load;
            ant->LastMet = lastMet;
            ant->Partner = partner;
            // ScanLink and ScanRank below are not in the file; they start out equal to Partner and
            // Steps.
            ant->ScanLink = partner;
            ant->Goal = goal;
            ant->Steps = steps;
            ant->ScanRank = steps;
            ant->BestHeard = bestHeard;
            ant->Tracked = tracked != 0;
            ant->ScanTag = scanTag;
            ant->MarkColor = markColor;
            ant->MemoryHead = memoryHead;
            for (int32_t m = 0; m < memorySize; ++m) {
                ant->Memory[size_t(m)] = in_.GetVector();
                if (!Finite(ant->Memory[size_t(m)]))
                    return which + " remembers a position that is not a number";
                if (!Planar(ant->Memory[size_t(m)]))
                    return which + " remembers a position off the playfield's plane";
                if (!InPicture(ant->Memory[size_t(m)]))
                    return which + " remembers a position outside the playfield";
            }
            ids[i] = id;
            // The index in Ants is the place in the file, which keeps the stepping order and makes
            // the indices in the cells point at the right ants.
            w.Ants[i] = std::move(ant);
        }
        // Sorting brings equal ids side by side, so one pass finds them: 7, 3, 7 becomes 3, 7, 7.
        std::sort(ids.begin(), ids.end());
        if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
            return "two ants have the same id";
        return {};
    }

    // Puts ants and landmarks into the map cell by cell. The flags in `listed` make sure that each
    // ant turns up exactly once: ReadItem refuses a second mention, and the search at the end
    // finds an ant left out.
    std::string ReadCells()
    {
        TWorld& w = world_;
        TMap& map = *w.Map;
        std::vector<bool> listed(w.Ants.size());
        for (int32_t row = 0; row < map.RowCount; ++row)
            for (int32_t col = 0; col < map.ColCount; ++col) {
                const auto count = in_.Get<uint32_t>();
                if (in_.Failed())
                    return Truncated();
                // An item takes at least 5 bytes, so with 100 bytes left a cell can claim 20 items
                // at most. This keeps a false count from driving the loop.
                if (count > in_.Left() / kMinItemBytes)
                    return "a cell claims " + std::to_string(count) + " objects, more than it can hold";
                for (uint32_t k = 0; k < count; ++k)
                    if (std::string why = ReadItem(col, row, listed); !why.empty())
                        return why;
            }
        if (std::find(listed.begin(), listed.end(), false) != listed.end())
            return "an ant is in no cell";
        return {};
    }

    // Reads one item and places it in the map. The cell is known from the place in the file and
    // also follows from the object's position; the two must agree, or the object would be listed
    // where its position does not belong.
    std::string ReadItem(int32_t col, int32_t row, std::vector<bool>& listed)
    {
        TWorld& w = world_;
        TMap& map = *w.Map;
        const auto kind = TObjectKind(in_.Get<uint8_t>());
        const auto inCell = [&](const TVector3& p) {
            return map.ColumnOf(p.X) == col && map.RowOf(p.Y) == row;
        };
        if (kind == TObjectKind::Ant) {
            const auto index = in_.Get<uint32_t>();
            if (in_.Failed())
                return Truncated();
            // The bound is tested first, since `listed` and Ants are both indexed with a number
            // straight from the file.
            if (index >= w.Ants.size() || listed[index])
                return "a cell lists an ant that is not there or is listed twice";
            THormiguita& ant = *w.Ants[index];
            if (!inCell(ant.Position))
                return "ant " + std::to_string(index + 1) + " is listed in a cell it is not in";
            listed[index] = true;
            // The map gets a plain pointer here, and the ant stays owned by Ants.
            map.Place(&ant, ant.Position.X, ant.Position.Y);
            return {};
        }
        if (kind != TObjectKind::Obstacle && kind != TObjectKind::Food && kind != TObjectKind::Nest)
            return "a cell lists an object of unknown kind " + std::to_string(int(kind));
        const TVector3 position = in_.GetVector();
        const auto radius = in_.Get<float>();
        // Read for stones alone, because no other item has the field; reading it for food or a
        // nest would swallow the start of the next item.
        const int32_t stone = kind == TObjectKind::Obstacle ? in_.Get<int32_t>() : 0;
        if (in_.Failed())
            return Truncated();
        if (!Finite(position) || !std::isfinite(radius))
            return "a landmark has a position or radius that is not a number";
        if (!Planar(position))
            return "a landmark lies off the playfield's plane";
        if (!map.InPlayfield(position.X, position.Y))
            return "a landmark is off the playfield (at " + Number(position.X) + ", " + Number(position.Y) + ")";
        // The longer side of the playfield is the upper limit: on one of 640 × 480 dots a radius
        // of 640 passes and 641 does not.
        if (!(radius > 0) || radius > float(std::max(w.Width(), w.Height())))
            return "a landmark's radius (" + Number(radius) + ") is not one of a landmark on this playfield (above 0, at most " +
                   std::to_string(std::max(w.Width(), w.Height())) + ")";
        if (!inCell(position))
            return "a landmark is listed in a cell it is not in";
        std::unique_ptr<TLandmark> landmark;
        switch (kind) {
        case TObjectKind::Obstacle:
            // The stone index has to be checked before the stone is built from it.
            if (stone < 0 || size_t(stone) >= w.Pictures->StoneSprites.size())
                return "a stone shows a stone picture that is not there";
            landmark = std::make_unique<TObstaculo>(*w.Pictures, stone);
            break;
        case TObjectKind::Food: landmark = std::make_unique<TComida>(radius); break;
        default: landmark = std::make_unique<TCueva>(); break;
        }
        landmark->Position = position;
        // Set for all three kinds, because the constructors of a stone and a nest are not given
        // the radius.
        landmark->Radius = radius;
        map.Place(landmark.get(), position.X, position.Y);
        landmark.release(); // the map lists it; the world releases it
        return {};
    }

    TWorld& world_;
    TReader in_;
};

// Checks the header, then the checksum, then the pictures, and rebuilds the state in a separate
// world. The swap comes last, after the whole body has been accepted, so each refusal leaves this
// world as it was.
TStatus TWorld::LoadState(std::string_view bytes, const std::string& name)
{
    const auto fail = [&](const std::string& why) {
        return TStatus::Error("Cannot restore the state from \"" + name + "\": " + why);
    };
    if (!Pictures)
        return fail("there are no pictures to restore it over");
    // The size is tested before the comparison, which would otherwise read past the end of a short
    // file. It also ensures that the header reads below cannot fail, which is why Failed() is not
    // asked.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kSnapshotMagic, sizeof kSnapshotMagic) != 0)
        return fail(bytes.empty() ? "the file is empty" : "it is not a saved state of this program");
    TReader header(bytes.substr(sizeof kSnapshotMagic, kHeaderBytes - sizeof kSnapshotMagic));
    const auto version = header.Get<uint32_t>();
    const std::string_view fingerprint = header.GetBytes(kFingerprintBytes);
    const auto size = header.Get<uint64_t>();
    const auto crc = header.Get<uint32_t>();
    // The version is judged before the other fields, since their meaning depends on it.
    if (version != kSnapshotVersion)
        return fail("it is of format version " + std::to_string(version) + "; this program reads version " +
                    std::to_string(kSnapshotVersion));
    const std::string_view body = bytes.substr(kHeaderBytes);
    // The stored size tells a cut file from a damaged one before the checksum is computed, so the
    // message can say how much is there.
    if (size > body.size())
        return fail("it is cut short (" + std::to_string(body.size()) + " of " + std::to_string(size) +
                    " bytes of state)");
    if (size < body.size())
        return fail("it has " + std::to_string(body.size() - size) + " bytes too many at its end");
    if (Crc32(body) != crc)
        return fail("it is damaged (its checksum does not match)");
    if (fingerprint != Pictures->Fingerprint)
        return fail("it was made over other pictures than the ones loaded now");

    TWorld restored;
    // Needed before reading starts: the reader takes the playfield's size, the map's background
    // and the number of stone pictures from here.
    restored.Pictures = Pictures;
    if (std::string why = TSnapshotReader(restored, body).Read(); !why.empty())
        return fail(why);
    SwapState(restored);
    return TStatus::Ok();
}

// The state is put together completely in memory before the output file is touched.
TStatus TWorld::Save(const std::string& path) const
{
    const std::string bytes = SaveState();
    if (TStatus status = WriteOutputFile(path, bytes); !status)
        return TStatus::Error("Cannot save the state to \"" + path + "\": " + status.Message());
    return TStatus::Ok();
}

// The size limit goes to the reading function, so an oversized file is refused there. The path
// also serves as the name in LoadState's messages.
TStatus TWorld::Load(const std::string& path)
{
    const TResult<std::string> bytes = ReadFileBytes(path, kMaxSnapshotBytes);
    if (!bytes)
        return TStatus::Error("Cannot restore the state from \"" + path + "\": " + bytes.Message());
    return LoadState(*bytes, path);
}

} // namespace antsim
