/*
 * Drives a whole world through its public calls, from start-up and population changes to typed
 * entries, mouse tools and long runs, and checks the state that results. A test starts the world
 * over the shared generated pictures, often empties it and adds ants at chosen places, then
 * presses a tool or runs frames. Snapshots of the ants, taken in list order, show what changed,
 * and an unchanged random seed shows that no number was drawn. After operations that move, add or
 * remove objects, the map's own lists are compared with the world's.
 */
#include "simulation/landmarks.h"
#include "simulation/world.h"
#include "tests/simulation/world_checks.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using namespace antsim;

namespace {

// A world over the generated pictures, started as the window starts it.
class WorldTest : public ::testing::Test {
protected:
    void Start() { world.Create(GeneratedPictures()); }

    /// An extra walking ant at (x, y), heading right.
    THormiguita& AddAnt(float x, float y)
    {
        // The world owns the ant, so ResizePopulation can remove it like any other. The returned
        // reference survives growth of the vector, since the ant itself sits behind a unique_ptr,
        // but it ends when the ant is removed.
        world.Ants.push_back(std::make_unique<THormiguita>(world));
        THormiguita& ant = *world.Ants.back();
        ant.SetPosition(x, y);
        ant.Direction = {1, 0, 0};
        return ant;
    }

    // The leading :: is needed: inside the class the plain name would find this member and not the
    // shared helper.
    void ExpectMapConsistent() { ::ExpectMapConsistent(world); }

    TWorld world;
};

// An ant's visible state by value, so that a snapshot stays valid after the ant moves or is
// deleted. Comparison is exact, floats included, because the same seed must give the same bits.
struct AntRecord {
    float x, y, dx, dy;
    int32_t state, rest;
    bool operator==(const AntRecord&) const = default;
};

// Record i belongs to ant i, so comparing two snapshots also compares the order of the ants.
std::vector<AntRecord> Records(const TWorld& world)
{
    std::vector<AntRecord> records;
    for (const auto& ant : world.Ants)
        records.push_back({ant->Position.X, ant->Position.Y, ant->Direction.X, ant->Direction.Y,
                           ant->State, ant->RestTicks});
    return records;
}

} // namespace

TEST_F(WorldTest, StartSpawnsTwoThousandAntsOnTheSpawnText)
{
    Start();
    EXPECT_EQ(world.Width(), 800);
    EXPECT_EQ(world.Height(), 600);
    EXPECT_EQ(world.SpawnMask()->Width, 80);
    EXPECT_EQ(world.SpawnMask()->Height, 60);
    ASSERT_EQ(world.Ants.size(), 2000u);
    for (const auto& ant : world.Ants) {
        const float x = ant->Position.X, y = ant->Position.Y;
        ASSERT_EQ(x, std::floor(x));
        ASSERT_EQ(y, std::floor(y));
        ASSERT_GE(x, 25);
        // Positions run from 25 to 774 across and from 25 to 564 down.
        ASSERT_LE(x, 800 - 26);
        ASSERT_GE(y, 25);
        ASSERT_LE(y, 600 - 36);
        // One mask dot covers 10 × 10 dots of the playfield: an ant at (405, 307) belongs to mask
        // dot (40, 30), which must be black.
        ASSERT_EQ(world.SpawnMask()->GetColor(int(x) / 10, int(y) / 10), 0u);
    }
    ExpectMapConsistent();
}

TEST_F(WorldTest, SpawnMaskHoldsBlackGlyphsOnWhiteInsideAllSetDots)
{
    Start();
    int glyph = 0, white = 0, unset = 0;
    for (int y = 0; y < world.SpawnMask()->Height; ++y)
        for (int x = 0; x < world.SpawnMask()->Width; ++x) {
            const TColor c = world.SpawnMask()->GetColor(x, y);
            // Each comparison adds 0 or 1, so a dot is counted under at most one of the three
            // colours.
            glyph += c == 0;
            white += c == 0x00FFFFFF;
            unset += c == 0xFFFFFFFF;
        }
    EXPECT_GT(glyph, 100);
    EXPECT_GT(white, 100);
    // The three colours together account for all 4800 dots, so the text has no grey, smoothed
    // edges that would be neither glyph nor ground.
    EXPECT_EQ(glyph + white + unset, 80 * 60);
}

TEST_F(WorldTest, TwoStartsGiveTheSamePopulation)
{
    Start();
    const auto first = Records(world);
    TWorld second;
    // Starts from the folder where the first world started from loaded pictures: both ways must
    // lead to the same ants.
    ASSERT_TRUE(second.Create(GeneratedDataDir().string()).IsOk());
    EXPECT_EQ(Records(second), first);
    TWorld seeded;
    seeded.Create(GeneratedPictures(), 7);
    EXPECT_NE(Records(seeded), first) << "another seed, another start";
}

TEST_F(WorldTest, PictureFailuresNameTheFileAndLeaveTheWorldAsItWas)
{
    // `words` is the part of the message that tells the reasons for refusal apart.
    struct Case { const char* name; QSize size; const char* words; };
    const Case cases[] = {
        {"narrow", {50, 400}, "too small"},
        {"short", {400, 60}, "too small"},
        {"larger than the dark picture", {900, 600}, "smaller than the playfield"},
    };
    for (const Case& c : cases) {
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        TWorldPicturesPtr pictures;
        const TStatus status = WithBackground(*GeneratedPictures(), picture, "nbackground.jpg", pictures);
        EXPECT_FALSE(status.IsOk()) << c.name;
        EXPECT_NE(status.Message().find("nbackground.jpg"), std::string::npos) << status.Message();
        EXPECT_NE(status.Message().find(c.words), std::string::npos) << status.Message();
        EXPECT_FALSE(pictures);
    }
    TTempDir empty;
    // This world was never started, so a failed Create must leave it without a map. The same
    // failure is tried again below on a running world, whose ants must not change.
    const TStatus missing = world.Create(empty.path().string());
    EXPECT_FALSE(missing.IsOk());
    EXPECT_NE(missing.Message().find("piedra01.bmp"), std::string::npos) << missing.Message();
    EXPECT_FALSE(world.Map);
    Start();
    const auto started = Records(world);
    EXPECT_FALSE(world.Create(empty.path().string()).IsOk());
    EXPECT_EQ(Records(world), started) << "a failed start-up leaves the running world alone";
}

TEST_F(WorldTest, TickStepsEveryAntOnceThenRenders)
{
    Start();
    StepAndCompose(world);
    // A step counter starts at kNever, so exactly one step leaves it at kNever + 1; an ant skipped
    // or stepped twice would show here.
    for (const auto& ant : world.Ants)
        ASSERT_EQ(ant->Steps, kNever + 1);
    // The frame shows the ants: black dots where they stand.
    const auto& ant = *world.Ants.front();
    // The top byte is masked off, so that just the colour is compared.
    EXPECT_EQ(world.Map->BackBuffer->GetColor(int(ant.Position.X), int(ant.Position.Y)) & 0xFFFFFF,
              0u);
}

TEST_F(WorldTest, PopulationShrinksFromTheEndAndGrowsOnTheSpawnText)
{
    Start();
    // Lets the ants leave their starting state, so that a resize which spawned the survivors anew
    // could not go unnoticed.
    for (int i = 0; i < 50; ++i)
        StepAndCompose(world);
    const auto before = Records(world);
    // The last ant that stays when 2000 shrink to 1500.
    const TAntId keptId = world.Ants[1499]->Id;

    const uint32_t seed = world.Rng.Seed;
    world.ResizePopulation(2000); // the same count: nothing changes, nothing drawn
    EXPECT_EQ(world.Rng.Seed, seed);

    world.ResizePopulation(1500);
    ASSERT_EQ(world.Ants.size(), 1500u);
    EXPECT_EQ(world.Ants[1499]->Id, keptId);
    // The survivors keep their places in the list and their state to the bit; the ants removed are
    // the last 500.
    EXPECT_EQ(Records(world), std::vector<AntRecord>(before.begin(), before.begin() + 1500));
    ExpectMapConsistent();

    world.ResizePopulation(2500);
    ASSERT_EQ(world.Ants.size(), 2500u);
    EXPECT_EQ(Records(world).front(), before.front());
    // Just the 1000 new ants are looked at: the older ones have walked off the text by now and
    // need not be resting.
    for (size_t i = 1500; i < 2500; ++i) {
        const auto& ant = *world.Ants[i];
        ASSERT_EQ(world.SpawnMask()->GetColor(int(ant.Position.X) / 10, int(ant.Position.Y) / 10), 0u);
        ASSERT_EQ(ant.State, kResting);
    }
    ExpectMapConsistent();

    world.ResizePopulation(0);
    EXPECT_TRUE(world.Ants.empty());
    StepAndCompose(world); // frames go on with no ants
    world.ResizePopulation(10);
    EXPECT_EQ(world.Ants.size(), 10u);
    ExpectMapConsistent();
}

TEST_F(WorldTest, EntriesApplyOrRefuseWithoutDrawing)
{
    Start();
    struct Case { const char* field; const char* text; bool applied; };
    // The cases run in order on one world, and what an accepted entry sets stays for the next.
    // Counts may have spaces around them, and numbers may be written in Persian digits. 1e40 is
    // refused although it is a valid number, being beyond the range of a float.
    const Case cases[] = {
        {"count", "abc", false},   {"count", "", false},     {"count", "-5", false},
        {"count", "100001", false}, {"count", " 1990 ", true}, {"count", "۱۹۸۰", true},
        {"craziness", "0.4", true}, {"craziness", "nan", false}, {"craziness", "1e40", false},
        {"speed", "0", false},     {"speed", "inf", false},  {"speed", "2", true},
        // No step longer than the playfield holds (half its inner height here: 275 dots).
        {"speed", "1e30", false},  {"speed", "275.01", false}, {"speed", "-276", false},
        {"speed", "-275", true},   {"speed", "275", true},
        {"speed", "۱٫۵", true},
    };
    for (const Case& c : cases) {
        const auto before = Records(world);
        const TSettings settings = world.Settings;
        const uint32_t seed = world.Rng.Seed;
        const std::string field = c.field;
        const bool applied = field == "count"       ? world.EnterCount(c.text)
                             : field == "craziness" ? world.EnterCraziness(c.text)
                                                    : world.EnterSpeed(c.text);
        EXPECT_EQ(applied, c.applied) << c.field << " " << c.text;
        // A refused entry must leave no trace: no random number drawn, no ant moved, neither
        // setting touched.
        if (!applied) {
            EXPECT_EQ(world.Rng.Seed, seed) << c.text;
            EXPECT_EQ(Records(world), before) << c.text;
            EXPECT_EQ(world.Settings.Speed, settings.Speed);
            EXPECT_EQ(world.Settings.Craziness, settings.Craziness);
        }
    }
    // What the last accepted entry of each field left behind: 1980 and 1.5 come from the entries
    // in Persian digits, 0.4 from the one valid craziness.
    EXPECT_EQ(world.Ants.size(), 1980u);
    EXPECT_EQ(world.Settings.Craziness, 0.4f);
    EXPECT_EQ(world.Settings.Speed, 1.5f);
}

TEST_F(WorldTest, PressesOutsideTheMarginsDoNothing)
{
    Start();
    struct Case { int x, y; bool acts; };
    // The cases come in neighbouring pairs, one on each side of a border: a press acts from 21 to
    // 779 across and from 21 to 569 down.
    const Case cases[] = {{20, 300, false}, {21, 300, true}, {400, 20, false}, {400, 21, true},
                          {780, 300, false}, {779, 300, true}, {400, 570, false}, {400, 569, true}};
    for (const Case& c : cases) {
        const size_t before = world.Landmarks().size();
        // The nest tool serves as the probe because a press that acts leaves one landmark more to
        // count.
        world.MouseDown(kToolNest, c.x, c.y);
        EXPECT_EQ(world.Landmarks().size() - before, c.acts ? 1u : 0u) << c.x << "," << c.y;
    }
    const uint32_t seed = world.Rng.Seed;
    world.MouseDown(-1, 400, 300); // no tool selected
    world.MouseDown(6, 400, 300);
    EXPECT_EQ(world.Rng.Seed, seed);
}

TEST_F(WorldTest, LandmarkToolsScareFirstThenPlace)
{
    Start();
    world.ResizePopulation(0);
    THormiguita& onPoint = AddAnt(400, 300);
    THormiguita& beside = AddAnt(410, 300);
    // Turned to face down, so that the expected heading to the right can come only from the scare.
    // The way from (400, 300) to (410, 300) is (10, 0), which has the unit heading (1, 0).
    beside.Direction = {0, 1, 0};
    world.MouseDown(kToolObstacle, 400, 300);
    EXPECT_EQ(onPoint.Direction.X, 1.0f); // standing on the point: keeps its heading
    EXPECT_EQ(beside.Direction.X, 1.0f);  // turned straight away
    EXPECT_EQ(beside.Direction.Y, 0.0f);
    world.MouseDown(kToolFood, 400, 300);
    world.MouseDown(kToolNest, 400, 300);
    // Landmarks are listed in the order they were placed, which the three checks by index rely on.
    const auto landmarks = world.Landmarks();
    ASSERT_EQ(landmarks.size(), 3u);
    EXPECT_EQ(landmarks[0]->Kind, TObjectKind::Obstacle);
    EXPECT_EQ(landmarks[1]->Kind, TObjectKind::Food);
    EXPECT_EQ(landmarks[2]->Kind, TObjectKind::Nest);
    EXPECT_EQ(static_cast<TCueva*>(landmarks[2])->Position.X, 400.0f);
}

TEST_F(WorldTest, ScareReachesExactlyTheSevenBySevenCells)
{
    Start();
    world.ResizePopulation(0);
    // Cells are about 15.7 × 15.8 dots and not whole numbers, so places are worked out as cell
    // index plus one half, well away from the cell borders.
    const float cw = world.Map->CellWidth, ch = world.Map->CellHeight;
    // The press at the middle of cell (25, 19); the block spans cells 22 … 28 and 16 … 22.
    const int px = int(25.5f * cw), py = int(19.5f * ch);
    THormiguita& corner = AddAnt(22.5f * cw, 16.5f * ch);
    THormiguita& beyond = AddAnt(21.5f * cw, 19.5f * ch);
    THormiguita& far = AddAnt(28.5f * cw, 22.5f * ch);
    // All three face straight down, a heading that fleeing from the press gives to none of them,
    // so any turn shows in Y.
    for (THormiguita* ant : {&corner, &beyond, &far})
        ant->Direction = {0, 1, 0};
    world.MouseDown(kToolScare, px, py);
    EXPECT_NE(corner.Direction.Y, 1.0f);
    EXPECT_NE(far.Direction.Y, 1.0f);
    // It stands four columns away, about 63 dots, while the corner ant, three columns and three
    // rows away, is about 67 dots off. A reach measured as a circle would therefore get this one
    // wrong.
    EXPECT_EQ(beyond.Direction.Y, 1.0f); // nearer than the corner, but outside the block
    EXPECT_NEAR(VecLength(corner.Direction), 1.0f, 1e-6);
}

TEST_F(WorldTest, RemoveTakesEveryLandmarkOfTheThreeByThreeCells)
{
    Start();
    // Whole cell widths are added to x = 400, which lies in column 25: the landmarks fall in
    // columns 24 to 27, and the block around the press ends at 26.
    const float cw = world.Map->CellWidth;
    world.PlaceLandmark(TObjectKind::Obstacle, 400, 300);
    world.PlaceLandmark(TObjectKind::Food, 400 + cw, 300);
    world.PlaceLandmark(TObjectKind::Nest, 400 - cw, 300);
    world.PlaceLandmark(TObjectKind::Nest, 400 + 2 * cw, 300); // two cells away: stays
    const size_t ants = world.Ants.size();
    world.MouseDown(kToolRemove, 400, 300);
    const auto left = world.Landmarks();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Kind, TObjectKind::Nest);
    // Ants stand in the same cell lists as landmarks, so removal has to pick by kind and leave
    // them alone.
    EXPECT_EQ(world.Ants.size(), ants);
    ExpectMapConsistent();
}

TEST_F(WorldTest, TrackingTakesTheNearestOrAMarkedAnt)
{
    Start();
    // The press at (400, 307) lies in cell (25, 19), which spans y 300 … 315.8: ants placed above
    // it come earlier in the gathered list, ants below it later.
    struct AntAt { float dx, dy; bool tracked; };
    struct Case {
        const char* name;
        std::vector<AntAt> ants; // in list order
        std::vector<bool> after;
    };
    // Distances are from the press. An ant at exactly 15 is not taken, so the limit itself is
    // outside. The ants at 395 and 405 share a cell and are equally near, so the one added first
    // wins. At 12 dots the order decides: y = 295 lies in row 18 and is met before the ant in row
    // 19, while y = 319 lies in row 20 and is met after it.
    const Case cases[] = {
        {"marks the nearest within 15", {{0, -5, false}}, {true}},
        {"nothing within 15", {{15, 0, false}}, {false}},
        {"equally near: the first", {{-5, 0, false}, {5, 0, false}}, {true, false}},
        {"a marked ant within 10 is unmarked over a nearer one", {{3, 0, false}, {0, 8, true}}, {false, false}},
        {"a marked ant at 12 listed first ends the scan", {{0, -12, true}, {5, 0, false}}, {false, false}},
        {"a marked ant at 12 after a nearer one is left", {{5, 0, false}, {0, 12, true}}, {true, true}},
    };
    for (const Case& c : cases) {
        // Clears the ants of the previous case, so that ant i of the world is ant i of this case.
        world.ResizePopulation(0);
        for (const AntAt& a : c.ants)
            AddAnt(400 + a.dx, 307 + a.dy).Tracked = a.tracked;
        world.MouseDown(kToolTrack, 400, 307);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(world.Ants[i]->Tracked, c.after[i]) << c.name << ", ant " << i;
    }
}

TEST_F(WorldTest, ThousandFramesKeepEveryAntInsideAndTheMapConsistent)
{
    Start();
    // One landmark of each kind, so the run covers ants meeting a stone, a heap and a nest.
    world.MouseDown(kToolObstacle, 300, 250);
    world.MouseDown(kToolFood, 200, 200);
    world.MouseDown(kToolNest, 600, 400);
    for (int frame = 0; frame < 1000; ++frame)
        StepAndCompose(world);
    ExpectMapConsistent();
}

TEST_F(WorldTest, TrailsCarryFoodFromHeapToNest)
{
    Start();
    world.MouseDown(kToolFood, 300, 300);
    world.MouseDown(kToolNest, 480, 300);
    // The food was placed first, so it is landmark 0 and the cast holds. The pointer stays good
    // during the run because nothing here removes landmarks.
    auto* heap = static_cast<TComida*>(world.Landmarks()[0]);
    // Taken before the run: the heap shrinks as loads are carried off, and the delivery counter is
    // compared as a difference from its value at this point.
    const float radius = heap->Radius;
    const uint64_t delivered = world.Stats.FoodDeliveries;
    for (int frame = 0; frame < 3000; ++frame)
        StepAndCompose(world);
    EXPECT_LT(heap->Radius, radius - 0.01f); // more than ten loads taken
    EXPECT_GT(world.Stats.FoodDeliveries, delivered + 5);
}
