/*
 * Runs a TDriver headless over generated pictures and checks what its population, landmarks and
 * settings look like after starts, resizes, typed entries, tool presses and ticks. The fixture
 * sets the random generator back and loads the simulation before a test body runs; Start then
 * creates the population, which nearly every test needs first. The generator, Settings and
 * SimulationStats are globals shared by drivers, so tests compare snapshots taken before and after
 * an action. An unchanged RandomSeed() serves as proof that nothing was drawn.
 */
#include "driver.h"
#include "driver_checks.h"
#include "landmarks.h"
#include "random.h"
#include "settings.h"
#include "simulation_init.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// A driver over the generated pictures, started as the window starts it.
class DriverTest : public ::testing::Test {
protected:
    // The driver member is built before this body runs, so constructing a TDriver must not need a
    // loaded simulation. EXPECT is used because googletest's fatal ASSERT cannot return from a
    // constructor.
    DriverTest()
    {
        ResetRandom();
        EXPECT_TRUE(InitSimulation(GeneratedDataDir().string()).IsOk());
    }
    // Members are destroyed after this body, so the driver still exists while the simulation is
    // released.
    ~DriverTest() override { ReleaseSimulation(); }

    // A failed ASSERT here returns from Start only; the calling test goes on unless it checks for
    // the failure itself.
    void Start()
    {
        const TStatus status = driver.Create(GeneratedDataDir().string());
        ASSERT_TRUE(status.IsOk()) << status.Message();
    }

    /// An extra walking ant at (x, y), heading right.
    THormiguita& AddAnt(float x, float y)
    {
        // The vector holds pointers, so the returned reference survives later AddAnt calls that
        // make the vector grow. It ends when ResizePopulation removes the ant. Ants are appended,
        // so after an emptying their indexes follow the order of the calls.
        driver.Ants.push_back(std::make_unique<THormiguita>(*driver.Map));
        THormiguita& ant = *driver.Ants.back();
        ant.SetPosition(x, y);
        ant.Direction = {1, 0, 0};
        return ant;
    }

    // The leading :: is needed: inside the class the bare name finds this method, which takes no
    // driver.
    void ExpectMapConsistent() { ::ExpectMapConsistent(driver); }

    TDriver driver;
};

// A copy by value of an ant's motion and state, so a snapshot outlives ticks and removed ants.
// Equality is exact, floats included: runs must match bit for bit in effect, not nearly.
struct AntRecord {
    float x, y, dx, dy;
    int32_t state, rest;
    bool operator==(const AntRecord&) const = default;
};

std::vector<AntRecord> Records(const TDriver& driver)
{
    std::vector<AntRecord> records;
    for (const auto& ant : driver.Ants)
        records.push_back({ant->Position.X, ant->Position.Y, ant->Direction.X, ant->Direction.Y,
                           ant->State, ant->RestTicks});
    return records;
}

} // namespace

TEST_F(DriverTest, StartSpawnsTwoThousandAntsOnTheSpawnText)
{
    Start();
    EXPECT_EQ(driver.Width(), 800);
    EXPECT_EQ(driver.Height(), 600);
    EXPECT_EQ(driver.SpawnMask->Width, 80);
    EXPECT_EQ(driver.SpawnMask->Height, 60);
    ASSERT_EQ(driver.Ants.size(), 2000u);
    for (const auto& ant : driver.Ants) {
        const float x = ant->Position.X, y = ant->Position.Y;
        // Spawn points are whole pixels, from 25 to 774 across and 25 to 564 down.
        ASSERT_EQ(x, std::floor(x));
        ASSERT_EQ(y, std::floor(y));
        ASSERT_GE(x, 25);
        ASSERT_LE(x, 800 - 26);
        ASSERT_GE(y, 25);
        ASSERT_LE(y, 600 - 36);
        // The mask is a tenth of the playfield's size, so an ant at (774, 564) is looked up at
        // mask pixel (77, 56). Glyph pixels are 0 in all four bytes.
        ASSERT_EQ(driver.SpawnMask->GetColor(int(x) / 10, int(y) / 10), 0u);
    }
    ExpectMapConsistent();
}

TEST_F(DriverTest, SpawnMaskHoldsBlackGlyphsOnWhiteInsideAllSetDots)
{
    Start();
    int glyph = 0, white = 0, unset = 0;
    for (int y = 0; y < driver.SpawnMask->Height; ++y)
        for (int x = 0; x < driver.SpawnMask->Width; ++x) {
            const TColor c = driver.SpawnMask->GetColor(x, y);
            // The three colours exclude one another, so each pixel adds at most one. Their sum
            // reaching 4800 below means that no other value occurs, such as a grey from smoothed
            // glyph edges.
            glyph += c == 0;
            white += c == 0x00FFFFFF;
            unset += c == 0xFFFFFFFF;
        }
    EXPECT_GT(glyph, 100);
    EXPECT_GT(white, 100);
    EXPECT_EQ(glyph + white + unset, 80 * 60);
}

TEST_F(DriverTest, TwoStartsGiveTheSamePopulation)
{
    Start();
    const auto first = Records(driver);
    // The first start has drawn from the shared generator; without this the second would go on
    // from there and differ.
    ResetRandom();
    TDriver second;
    ASSERT_TRUE(second.Create(GeneratedDataDir().string()).IsOk());
    EXPECT_EQ(Records(second), first);
}

TEST_F(DriverTest, PictureFailuresNameTheFileAndLeaveTheDriverEmpty)
{
    struct Case { const char* name; QSize size; const char* words; };
    // With the margins the spawn test checks (25 on the left and top, 26 on the right, 36 at the
    // bottom), a width of 50 leaves x from 25 to 24 and a height of 60 leaves y from 25 to 24: no
    // room for an ant.
    const Case cases[] = {
        {"narrow", {50, 400}, "too small"},
        {"short", {400, 60}, "too small"},
        {"larger than the dark picture", {900, 600}, "smaller than the playfield"},
    };
    for (const Case& c : cases) {
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        // The picture is passed in memory; the name is there to be found in the message. One
        // driver takes all the cases, so a failure must also leave it fit for the next attempt.
        const TStatus status = driver.CreateFrom(picture, "nbackground.jpg");
        EXPECT_FALSE(status.IsOk()) << c.name;
        EXPECT_NE(status.Message().find("nbackground.jpg"), std::string::npos) << status.Message();
        EXPECT_NE(status.Message().find(c.words), std::string::npos) << status.Message();
        EXPECT_FALSE(driver.Map);
        EXPECT_TRUE(driver.Ants.empty());
    }
    TTempDir empty;
    const TStatus missing = driver.Create(empty.path().string());
    EXPECT_FALSE(missing.IsOk());
    EXPECT_NE(missing.Message().find("nbackground.jpg"), std::string::npos) << missing.Message();
}

TEST_F(DriverTest, TickStepsEveryAntOnceThenRenders)
{
    Start();
    driver.Tick();
    for (const auto& ant : driver.Ants)
        ASSERT_EQ(ant->Steps, kNever + 1);
    // The frame shows the ants: black dots where they stand.
    const auto& ant = *driver.Ants.front();
    // The mask drops the top byte, so only the colour is compared with black.
    EXPECT_EQ(driver.Map->BackBuffer->GetColor(int(ant.Position.X), int(ant.Position.Y)) & 0xFFFFFF,
              0u);
}

TEST_F(DriverTest, PopulationShrinksFromTheEndAndGrowsOnTheSpawnText)
{
    Start();
    for (int i = 0; i < 50; ++i)
        driver.Tick();
    const auto before = Records(driver);
    // Index 1499 is the last ant to survive a cut to 1500.
    const TAntId keptId = driver.Ants[1499]->Id;

    const uint32_t seed = RandomSeed();
    driver.ResizePopulation(2000); // the same count: nothing changes, nothing drawn
    EXPECT_EQ(RandomSeed(), seed);

    driver.ResizePopulation(1500);
    ASSERT_EQ(driver.Ants.size(), 1500u);
    EXPECT_EQ(driver.Ants[1499]->Id, keptId);
    // The survivors match the first 1500 records exactly, so shrinking neither reorders nor moves
    // them.
    EXPECT_EQ(Records(driver), std::vector<AntRecord>(before.begin(), before.begin() + 1500));
    ExpectMapConsistent();

    driver.ResizePopulation(2500);
    ASSERT_EQ(driver.Ants.size(), 2500u);
    EXPECT_EQ(Records(driver).front(), before.front());
    for (size_t i = 1500; i < 2500; ++i) {
        const auto& ant = *driver.Ants[i];
        ASSERT_EQ(driver.SpawnMask->GetColor(int(ant.Position.X) / 10, int(ant.Position.Y) / 10), 0u);
        ASSERT_EQ(ant.State, kResting);
    }
    ExpectMapConsistent();

    driver.ResizePopulation(0);
    EXPECT_TRUE(driver.Ants.empty());
    driver.Tick(); // frames go on with no ants
    // Growing from nothing still needs the spawn mask, so emptying the population must not discard
    // it.
    driver.ResizePopulation(10);
    EXPECT_EQ(driver.Ants.size(), 10u);
    ExpectMapConsistent();
}

TEST_F(DriverTest, EntriesApplyOrRefuseWithoutDrawing)
{
    Start();
    struct Case { const char* field; const char* text; bool applied; };
    // The cases run in order on one driver, each starting from what the last applied entry left.
    // Spaces around a number are accepted, as are Persian digits and the decimal sign ٫, so "۱٫۵"
    // is 1.5. "1e40" is a valid number but beyond a float's range of about 3.4e38.
    const Case cases[] = {
        {"count", "abc", false},   {"count", "", false},     {"count", "-5", false},
        {"count", "100001", false}, {"count", " 1990 ", true}, {"count", "۱۹۸۰", true},
        {"craziness", "0.4", true}, {"craziness", "nan", false}, {"craziness", "1e40", false},
        {"speed", "0", false},     {"speed", "inf", false},  {"speed", "2", true},
        {"speed", "۱٫۵", true},
    };
    for (const Case& c : cases) {
        const auto before = Records(driver);
        const TSettings settings = Settings;
        const uint32_t seed = RandomSeed();
        const std::string field = c.field;
        const bool applied = field == "count"       ? driver.EnterCount(c.text)
                             : field == "craziness" ? driver.EnterCraziness(c.text)
                                                    : driver.EnterSpeed(c.text);
        EXPECT_EQ(applied, c.applied) << c.field << " " << c.text;
        if (!applied) {
            // A refused entry must leave the generator alone too, or every later draw of the run
            // would shift.
            EXPECT_EQ(RandomSeed(), seed) << c.text;
            EXPECT_EQ(Records(driver), before) << c.text;
            EXPECT_EQ(Settings.Speed, settings.Speed);
            EXPECT_EQ(Settings.Craziness, settings.Craziness);
        }
    }
    // These are the last applied entries; the refused ones after 0.4 left it standing.
    EXPECT_EQ(driver.Ants.size(), 1980u);
    EXPECT_EQ(Settings.Craziness, 0.4f);
    EXPECT_EQ(Settings.Speed, 1.5f);
}

TEST_F(DriverTest, PressesOutsideTheMarginsDoNothing)
{
    Start();
    struct Case { int x, y; bool acts; };
    // The limits are strict: a press acts for x from 21 to 779 and y from 21 to 569, so the bottom
    // margin is wider than the others. Each pair tries one edge from both sides.
    const Case cases[] = {{20, 300, false}, {21, 300, true}, {400, 20, false}, {400, 21, true},
                          {780, 300, false}, {779, 300, true}, {400, 570, false}, {400, 569, true}};
    for (const Case& c : cases) {
        const size_t before = driver.Landmarks().size();
        driver.MouseDown(kToolNest, c.x, c.y);
        EXPECT_EQ(driver.Landmarks().size() - before, c.acts ? 1u : 0u) << c.x << "," << c.y;
    }
    // These presses lie well inside the margins, so it is the tool number that must stop them.
    const uint32_t seed = RandomSeed();
    driver.MouseDown(-1, 400, 300); // no tool selected
    driver.MouseDown(6, 400, 300);
    EXPECT_EQ(RandomSeed(), seed);
}

TEST_F(DriverTest, LandmarkToolsScareFirstThenPlace)
{
    Start();
    driver.ResizePopulation(0);
    THormiguita& onPoint = AddAnt(400, 300);
    THormiguita& beside = AddAnt(410, 300);
    // Away from the press is (10, 0), or (1, 0) at unit length. Starting along y makes that turn
    // visible; the ant on the point has a zero offset, which gives no direction.
    beside.Direction = {0, 1, 0};
    driver.MouseDown(kToolObstacle, 400, 300);
    EXPECT_EQ(onPoint.Direction.X, 1.0f); // standing on the point: keeps its heading
    EXPECT_EQ(beside.Direction.X, 1.0f);  // turned straight away
    EXPECT_EQ(beside.Direction.Y, 0.0f);
    driver.MouseDown(kToolFood, 400, 300);
    driver.MouseDown(kToolNest, 400, 300);
    const auto landmarks = driver.Landmarks();
    // All three stand on the same point, so placing one does not replace another, and the list
    // keeps the order of placing.
    ASSERT_EQ(landmarks.size(), 3u);
    EXPECT_EQ(landmarks[0]->Kind, TObjectKind::Obstacle);
    EXPECT_EQ(landmarks[1]->Kind, TObjectKind::Food);
    EXPECT_EQ(landmarks[2]->Kind, TObjectKind::Nest);
    EXPECT_EQ(static_cast<TCueva*>(landmarks[2])->Position.X, 400.0f);
}

TEST_F(DriverTest, ScareReachesExactlyTheSevenBySevenCells)
{
    Start();
    driver.ResizePopulation(0);
    const float cw = driver.Map->CellWidth, ch = driver.Map->CellHeight;
    // The press at the middle of cell (25, 19); the block spans cells 22 … 28 and 16 … 22.
    const int px = int(25.5f * cw), py = int(19.5f * ch);
    // With nearly square cells the corner ant is about 4.2 cell sides from the press and the one
    // beyond is 4, so a round reach could not pass both checks.
    THormiguita& corner = AddAnt(22.5f * cw, 16.5f * ch);
    THormiguita& beyond = AddAnt(21.5f * cw, 19.5f * ch);
    THormiguita& far = AddAnt(28.5f * cw, 22.5f * ch);
    // Straight away from the press has a sideways part for each of these ants, so one that is
    // scared cannot keep a Y of exactly 1.
    for (THormiguita* ant : {&corner, &beyond, &far})
        ant->Direction = {0, 1, 0};
    driver.MouseDown(kToolScare, px, py);
    EXPECT_NE(corner.Direction.Y, 1.0f);
    EXPECT_NE(far.Direction.Y, 1.0f);
    EXPECT_EQ(beyond.Direction.Y, 1.0f); // nearer than the corner, but outside the block
    EXPECT_NEAR(VecLength(corner.Direction), 1.0f, 1e-6);
}

TEST_F(DriverTest, RemoveTakesEveryLandmarkOfTheThreeByThreeCells)
{
    Start();
    const float cw = driver.Map->CellWidth;
    // One cell width to either side of x = 400 falls in the neighbouring columns, so the first
    // three landmarks lie in the block around the press.
    driver.PlaceLandmark(TObjectKind::Obstacle, 400, 300);
    driver.PlaceLandmark(TObjectKind::Food, 400 + cw, 300);
    driver.PlaceLandmark(TObjectKind::Nest, 400 - cw, 300);
    driver.PlaceLandmark(TObjectKind::Nest, 400 + 2 * cw, 300); // two cells away: stays
    const size_t ants = driver.Ants.size();
    driver.MouseDown(kToolRemove, 400, 300);
    const auto left = driver.Landmarks();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Kind, TObjectKind::Nest);
    EXPECT_EQ(driver.Ants.size(), ants);
    // Ants share the cells' lists with the landmarks, so taking a landmark out must leave the
    // remaining items' indexes right.
    ExpectMapConsistent();
}

TEST_F(DriverTest, TrackingTakesTheNearestOrAMarkedAnt)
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
    // Distances of exactly 15 do not count. A marked ant at 8 is unmarked although another is at
    // 3. At 12 it depends on order: met first, it is the nearest so far and is unmarked, ending
    // the scan; met after an ant at 5, it is neither nearer nor within 10, so the ant at 5 is
    // marked instead.
    const Case cases[] = {
        {"marks the nearest within 15", {{0, -5, false}}, {true}},
        {"nothing within 15", {{15, 0, false}}, {false}},
        {"equally near: the first", {{-5, 0, false}, {5, 0, false}}, {true, false}},
        {"a marked ant within 10 is unmarked over a nearer one", {{3, 0, false}, {0, 8, true}}, {false, false}},
        {"a marked ant at 12 listed first ends the scan", {{0, -12, true}, {5, 0, false}}, {false, false}},
        {"a marked ant at 12 after a nearer one is left", {{5, 0, false}, {0, 12, true}}, {true, true}},
    };
    for (const Case& c : cases) {
        // Clears the previous case's ants, marks included. Ants then holds this case's in the
        // order added, so index i matches after[i] whatever cell each stands in.
        driver.ResizePopulation(0);
        for (const AntAt& a : c.ants)
            AddAnt(400 + a.dx, 307 + a.dy).Tracked = a.tracked;
        driver.MouseDown(kToolTrack, 400, 307);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(driver.Ants[i]->Tracked, c.after[i]) << c.name << ", ant " << i;
    }
}

TEST_F(DriverTest, ThousandFramesKeepEveryAntInsideAndTheMapConsistent)
{
    Start();
    driver.MouseDown(kToolObstacle, 300, 250);
    driver.MouseDown(kToolFood, 200, 200);
    driver.MouseDown(kToolNest, 600, 400);
    for (int frame = 0; frame < 1000; ++frame)
        driver.Tick();
    ExpectMapConsistent();
}

TEST_F(DriverTest, TrailsCarryFoodFromHeapToNest)
{
    Start();
    driver.MouseDown(kToolFood, 300, 300);
    driver.MouseDown(kToolNest, 480, 300);
    // The heap was placed first, so it is listed first. The pointer is kept over all the frames,
    // so ticking must not destroy or replace the heap.
    auto* heap = static_cast<TComida*>(driver.Landmarks()[0]);
    const float radius = heap->Radius;
    // The counter is global and may already hold deliveries from earlier tests, so only its growth
    // is checked.
    const uint64_t delivered = SimulationStats.FoodDeliveries;
    for (int frame = 0; frame < 3000; ++frame)
        driver.Tick();
    EXPECT_LT(heap->Radius, radius - 0.01f); // more than ten loads taken
    EXPECT_GT(SimulationStats.FoodDeliveries, delivered + 5);
}
