// Saved states: a world restored from a snapshot goes on exactly as the world it was taken from,
// stepping never depends on composing, worlds on two threads do not disturb each other, and a bad
// snapshot is refused with a reason and leaves the world that tried to load it untouched.

#include "simulation/session_recorder.h"
#include "simulation/snapshot.h"
#include "simulation/world.h"
#include "tests/simulation/world_checks.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

using namespace antsim;

namespace {

// Every kind of action, spread over the run.
const char* const kScript[] = {
    "0:food:300,300",   "0:nest:420,300",   "0:stone:360,250",  "0:food:60,60",
    "75:track:400,300", "75:scare:360,300", "150:count:2600",   "150:craziness:0.3",
    "250:food:250,350", "250:speed:1.5",    "350:remove:60,60", "350:count:1800",
    "450:speed:abc",    "450:craziness:0.2", "450:speed:1",     "550:stone:500,320",
};
constexpr int64_t kEnd = 600;

std::vector<TAction> Script()
{
    std::vector<TAction> actions;
    for (const char* text : kScript) {
        actions.push_back(*ParseAction(text));
    }
    return actions;
}

// A start-up with a heap small enough to be eaten up within the first frames, in the crowd.
void Start(TWorld& world)
{
    world.Create(GeneratedPictures());
    world.PlaceLandmark(TObjectKind::Food, 400, 300)->Radius = 0.0025f;
}

// Runs `world` to frame `end`, applying the script's actions before their frames (those at `end`
// are left for whoever goes on from there), composing every frame or none.
void RunTo(TWorld& world, int64_t end, bool compose = false)
{
    static const std::vector<TAction> script = Script();
    while (world.Frame < end) {
        for (const TAction& action : script)
            if (action.Frame == world.Frame)
                world.Apply(action);
        world.Step();
        if (compose)
            world.Compose();
    }
}

size_t FoodCount(const TWorld& world)
{
    size_t food = 0;
    for (const TLandmark* landmark : world.Landmarks())
        food += landmark->Kind == TObjectKind::Food;
    return food;
}

class SnapshotTest : public ::testing::Test {
protected:
    // The state of the straight run at kEnd, computed once.
    static const std::string& Reference()
    {
        static const std::string state = [] {
            TWorld world;
            Start(world);
            RunTo(world, kEnd);
            return world.SaveState();
        }();
        return state;
    }
};

} // namespace

TEST_F(SnapshotTest, RestoredWorldsGoOnExactlyAsTheStraightRun)
{
    TWorld world;
    Start(world);
    // Cut points: the start, a frame whose actions are still to come, right after the small heap
    // was eaten up, with a tracked ant, and after the population grew and shrank.
    std::vector<int64_t> cuts{0, 75, 200, 500};
    std::vector<std::pair<int64_t, std::string>> states;
    size_t food = FoodCount(world);
    bool eatenCut = false;
    while (world.Frame < 500) {
        const int64_t next = *std::lower_bound(cuts.begin(), cuts.end(), world.Frame);
        if (world.Frame == next)
            states.emplace_back(world.Frame, world.SaveState());
        RunTo(world, world.Frame + 1);
        if (!eatenCut && FoodCount(world) < food) {
            states.emplace_back(world.Frame, world.SaveState());
            eatenCut = true;
            RecordProperty("heap_eaten_at", std::to_string(world.Frame));
        }
        food = FoodCount(world);
    }
    ASSERT_TRUE(eatenCut) << "the small heap should be eaten up before frame 500";
    bool tracked = false;
    for (const auto& ant : world.Ants)
        tracked = tracked || ant->Tracked;
    EXPECT_TRUE(tracked) << "the cut at 500 should hold a tracked ant";
    states.emplace_back(world.Frame, world.SaveState());

    for (const auto& [frame, bytes] : states) {
        TWorld restored;
        restored.Pictures = GeneratedPictures();
        const TStatus status = restored.LoadState(bytes, "cut");
        ASSERT_TRUE(status.IsOk()) << status.Message();
        EXPECT_EQ(restored.Frame, frame);
        EXPECT_EQ(restored.SaveState(), bytes) << "saving a restored world gives the same bytes";
        ExpectMapConsistent(restored);
        RunTo(restored, kEnd);
        EXPECT_TRUE(restored.SaveState() == Reference()) << "cut at frame " << frame;
    }
}

TEST_F(SnapshotTest, SteppingNeverDependsOnComposing)
{
    TWorld drawn, blind;
    Start(drawn);
    Start(blind);
    RunTo(drawn, kEnd, true);
    RunTo(blind, kEnd, false);
    EXPECT_TRUE(blind.SaveState() == Reference());
    EXPECT_TRUE(drawn.SaveState() == Reference());
    blind.Compose();
    EXPECT_TRUE(blind.Map->BackBuffer->Bitmap == drawn.Map->BackBuffer->Bitmap);
}

TEST_F(SnapshotTest, TwoWorldsOnTwoThreadsEndAsEachAlone)
{
    TWorld first, second;
    Start(first);
    Start(second);
    std::thread a([&] { RunTo(first, kEnd); });
    std::thread b([&] { RunTo(second, kEnd); });
    a.join();
    b.join();
    EXPECT_TRUE(first.SaveState() == Reference());
    EXPECT_TRUE(second.SaveState() == Reference());
}

TEST_F(SnapshotTest, FilesRoundTripAndFailuresNameTheFile)
{
    TWorld world;
    Start(world);
    RunTo(world, 100);
    TTempDir dir;
    const std::string path = (dir.path() / "a.antstate").string();
    ASSERT_TRUE(world.Save(path).IsOk());
    TWorld restored;
    restored.Pictures = GeneratedPictures();
    ASSERT_TRUE(restored.Load(path).IsOk());
    EXPECT_TRUE(restored.SaveState() == world.SaveState());

    const TStatus unwritable = world.Save((dir.path() / "no" / "such" / "a.antstate").string());
    EXPECT_FALSE(unwritable.IsOk());
    EXPECT_NE(unwritable.Message().find("no/such/a.antstate"), std::string::npos) << unwritable.Message();
}

// On a full disk every save fails saying why, and the file saved earlier keeps every byte: a
// small file (whose bytes a buffered writer would hold until it closed) and a large one alike.
TEST_F(SnapshotTest, SavesOnAFullDiskFailSayingWhyAndKeepTheEarlierFile)
{
    TWorld large;
    Start(large);
    TWorld small;
    Start(small);
    small.ResizePopulation(1);
    TSessionRecorder recorder;
    ASSERT_TRUE(recorder.Begin(small).IsOk());
    const struct {
        const char* What;
        std::function<TStatus(const std::string&)> Save;
    } saves[] = {
        {"a large state", [&](const std::string& path) { return large.Save(path); }},
        {"a small state", [&](const std::string& path) { return small.Save(path); }},
        {"a session", [&](const std::string& path) { return recorder.Save(path, 10); }},
        {"a recording", [&](const std::string& path) { return TSessionRecorder().RecordTo(path); }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.What);
        TTempDir dir;
        const std::string earlier = "antsim-session 1\nend 30\n0:reset\n";
        dir.Write("earlier", earlier);
        const std::string path = (dir.path() / "earlier").string();
        TStatus status = TStatus::Ok();
        {
            const TFullDisk full;
            status = save.Save(path);
        }
        EXPECT_FALSE(status.IsOk());
        EXPECT_NE(status.Message().find(path), std::string::npos) << status.Message();
        EXPECT_NE(status.Message().find("File too large"), std::string::npos) << status.Message();
        EXPECT_EQ(FileBytes(path), earlier);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a part file is left";
    }
}

// A small world's snapshot, and one bad variant after another: each is refused with its reason
// and the world that tried to load it stays exactly as it was.
TEST_F(SnapshotTest, BadSnapshotsAreRefusedAndChangeNothing)
{
    TWorld source;
    Start(source);
    source.ResizePopulation(40);
    RunTo(source, 60);
    const std::string good = source.SaveState();
    const std::string fingerprint = GeneratedPictures()->Fingerprint;
    const std::string body = good.substr(kSnapshotHeaderBytes);

    TWorld world;
    Start(world);
    RunTo(world, 5);
    const std::string before = world.SaveState();
    const auto expectRefused = [&](const std::string& bytes, const std::string& words, const std::string& what) {
        const TStatus status = world.LoadState(bytes, "bad.antstate");
        EXPECT_FALSE(status.IsOk()) << what;
        EXPECT_NE(status.Message().find("bad.antstate"), std::string::npos) << what << ": " << status.Message();
        EXPECT_NE(status.Message().find(words), std::string::npos) << what << ": " << status.Message();
        EXPECT_TRUE(world.SaveState() == before) << what;
    };

    // Field offsets in the body (see snapshot.h).
    constexpr size_t kStatsBytes = 5 * 8;
    constexpr size_t kSettingsAt = 8 + 4 + 4 + 8;
    constexpr size_t kAntCountAt = kSettingsAt + 7 * 4 + kStatsBytes + 4 * 4;
    constexpr size_t kFirstAnt = kAntCountAt + 4;
    constexpr size_t kMemorySizeAt = kFirstAnt + 8 + 24 + 12 + 16 + 12 + 2 + 4;
    const auto patched = [&](size_t at, auto value) {
        std::string b = body;
        std::memcpy(b.data() + at, &value, sizeof value);
        return SealSnapshot(fingerprint, b);
    };
    // A late frame with the first ant's heading set to (x, 0).
    const auto lateHeading = [&](float x) {
        std::string b = body;
        const int64_t frame = 999'999'998'000;
        const std::array<float, 2> heading{x, 0};
        std::memcpy(b.data(), &frame, sizeof frame);
        std::memcpy(b.data() + kFirstAnt + 8 + 12, &heading, sizeof heading);
        return SealSnapshot(fingerprint, b);
    };
    // A landmark's position, found by its bytes: the landmarks follow the ants.
    const std::vector<TLandmark*> landmarks = source.Landmarks();
    const auto nest = std::find_if(landmarks.begin(), landmarks.end(),
                                   [](const TLandmark* l) { return l->Kind == TObjectKind::Nest; });
    ASSERT_NE(nest, landmarks.end());
    std::string nestBytes(sizeof(TVector3), '\0');
    std::memcpy(nestBytes.data(), &(*nest)->Position, sizeof(TVector3));
    const size_t nestAt = body.rfind(nestBytes);
    ASSERT_NE(nestAt, std::string::npos);
    std::string version = good;
    version[8] = 2;
    struct Case { std::string bytes; const char* words; const char* what; };
    const Case cases[] = {
        {"", "empty", "empty"},
        {"ANTSTATX" + good.substr(8), "not a saved state", "wrong magic"},
        {version, "format version 2", "newer version"},
        {SealSnapshot(std::string(32, 'x'), body), "other pictures", "other pictures"},
        {good + "x", "too many", "trailing byte"},
        {SealSnapshot(fingerprint, body + "x"), "too many", "trailing byte in the body"},
        {patched(kAntCountAt, uint32_t(1000000000)), "1000000000 ants", "a billion ants"},
        {patched(kMemorySizeAt, int32_t(-5)), "memory", "negative memory size"},
        {patched(kMemorySizeAt, int32_t(1 << 30)), "memory", "huge memory size"},
        {patched(8 + 4 + 4 + 8 + 7 * 4 + kStatsBytes, int32_t(-800)), "playfield", "negative width"},
        {patched(0, int64_t(-1)), "its frame out of range (-1; 0 … 1000000000000)", "negative frame"},
        {patched(8 + 4 + 4 + 8 + 3 * 4, 0.0f), "settings", "speed 0"},
        {patched(kFirstAnt + 8, std::numeric_limits<float>::quiet_NaN()), "not a number", "NaN position"},
        {patched(kFirstAnt + 8, 700.0f), "cell", "an ant moved out of its cell"},
        {patched(kFirstAnt + 8 + 8, 1.0f), "plane", "an ant above the playfield"},
        {patched(kFirstAnt + 8 + 12 + 8, 0.5f), "plane", "a heading out of the playfield"},
        {patched(kMemorySizeAt + 8 + 8, -2.0f), "plane", "a remembered position below the playfield"},
        {patched(nestAt + 8, 3.0f), "plane", "a nest above the playfield"},
        {SealSnapshot(fingerprint, body.substr(0, body.size() - 3)), "end", "short body"},
        // Values no run can make, each of which made a later frame overflow or crawl.
        {patched(0, INT64_MAX - 10), "its frame out of range (9223372036854775797;", "a frame near the end of int64"},
        {patched(kSettingsAt + 3 * 4, 1e30f), "its speed (1.00000002e+30) is beyond what the playfield holds",
         "a speed no step fits"},
        {patched(kSettingsAt + 4, -1.0f), "sight or touch range is negative", "a negative sight range"},
        {patched(kSettingsAt + 4 * 4, INT32_MIN), "its meeting rest out of range (-2147483648; 0 … 209)",
         "a meeting rest of INT32_MIN"},
        {patched(kFirstAnt + 36, INT32_MIN), "ant 1's rest ticks out of range (-2147483648; -1 … 209)",
         "rest ticks of INT32_MIN"},
        {patched(kFirstAnt + 40, INT32_MIN), "ant 1's load ticks out of range (-2147483648; 0 … 69)",
         "load ticks of INT32_MIN"},
        {patched(kFirstAnt + 40, 70), "load ticks out of range (70;", "load ticks one past the longest load"},
        {patched(kFirstAnt + 8, 5.0f), "ant 1 is off the playfield (at 5,", "an ant in the margin"},
        {patched(kFirstAnt + 8 + 12, 1e30f), "ant 1 has a heading of length 1.00000002e+30", "a huge heading"},
        {patched(kFirstAnt + 8 + 12, std::array<float, 2>{0, 0}), "heading of length 0", "a heading of length 0"},
        {patched(kFirstAnt + 8 + 12, std::array<float, 2>{1.01f, 0}), "heading of length 1.00999999",
         "a heading a hundredth too long at frame 60"},
        {lateHeading(3e38f), "ant 1 has a heading of length 3.00000001e+38: at speed 1 its steps", "a huge heading at a late frame"},
        {lateHeading(5000), "its steps would be longer than the playfield allows", "a heading too long for the playfield late"},
        {patched(kFirstAnt + 44, uint64_t(1) << 60), "ant 1 names an ant it met by an id", "a partner never made"},
        {patched(kMemorySizeAt + 8, 1e30f), "ant 1 remembers a position outside the playfield",
         "a remembered position far away"},
        {patched(nestAt + 12, 2147483520.0f), "a landmark's radius (2.14748352e+09)", "a huge nest"},
        {patched(nestAt + 12, -2147483520.0f), "a landmark's radius (-2.14748352e+09)", "a nest of negative size"},
        {patched(nestAt, 5.0f), "a landmark is off the playfield", "a nest in the margin"},
    };
    for (const Case& c : cases)
        expectRefused(c.bytes, c.words, c.what);

    for (size_t length = 0; length < good.size(); ++length)
        ASSERT_FALSE(world.LoadState(std::string_view(good).substr(0, length), "cut").IsOk()) << length;
    for (size_t bit = 0; bit < good.size() * 8; bit += 7) {
        std::string flipped = good;
        flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        ASSERT_FALSE(world.LoadState(flipped, "flipped").IsOk()) << "bit " << bit;
    }
    EXPECT_TRUE(world.SaveState() == before);

    TTempDir dir;
    struct FileCase { std::string path; const char* words; };
    std::filesystem::create_directory(dir.path() / "folder.antstate");
    const FileCase files[] = {{(dir.path() / "missing.antstate").string(), "not found"},
                              {(dir.path() / "folder.antstate").string(), "folder"}};
    for (const FileCase& f : files) {
        const TStatus status = world.Load(f.path);
        EXPECT_FALSE(status.IsOk());
        EXPECT_NE(status.Message().find(f.path), std::string::npos) << status.Message();
        EXPECT_NE(status.Message().find(f.words), std::string::npos) << status.Message();
    }
    EXPECT_TRUE(world.SaveState() == before);

    // A heading a long lonely run can have, whose steps still fit, is taken however late.
    const TStatus late = world.LoadState(lateHeading(20), "late.antstate");
    EXPECT_TRUE(late.IsOk()) << late.Message();
}

// Headings stray from unit length as the program steps them (scaled by the speed and back, they
// grow a little every frame until something turns them anew): a state of a long run at such a
// speed is taken, as are the extreme settings a user can enter.
TEST_F(SnapshotTest, StatesOfLongRunsAndExtremeSettingsAreTaken)
{
    struct Case { const char* speed; const char* craziness; int frames; };
    for (const Case c : {Case{"7", "0.2", 40000}, Case{"275", "0.2", 2000}, Case{"-275", "1e30", 2000}}) {
        SCOPED_TRACE(c.speed);
        TWorld world;
        world.Create(GeneratedPictures());
        world.ResizePopulation(50);
        ASSERT_TRUE(world.EnterSpeed(c.speed));
        ASSERT_TRUE(world.EnterCraziness(c.craziness));
        double stray = 0;
        for (int frame = 0; frame < c.frames; ++frame)
            world.Step();
        for (const auto& ant : world.Ants)
            stray = std::max(stray, std::fabs(double(VecLength(ant->Direction)) - 1));
        RecordProperty(std::string("heading_stray_at_speed_") + c.speed, std::to_string(stray));
        TWorld restored;
        restored.Pictures = GeneratedPictures();
        const TStatus status = restored.LoadState(world.SaveState(), "long");
        EXPECT_TRUE(status.IsOk()) << status.Message();
    }
}
