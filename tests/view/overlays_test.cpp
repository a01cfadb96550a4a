// The overlays: off, they leave the frame as composed; on, they colour the ants, lay a fading heat
// map over the traffic, flash where news passed and draw an inspected ant's path, and in every
// case the world runs on exactly as without them.

#include "tests/simulation/world_checks.h"
#include "tests/simulation/world_fixture.h"
#include "view/overlays.h"

#include <QPainter>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

using namespace antsim;

namespace {

// Red 90, green 80, blue 70. Red is slightly the strongest, so bare ground can pass neither the
// test for a redder dot nor the one for a cyan dot.
constexpr uint32_t kGround = 0x5A5046;

// Compares row by row because scan lines may end in padding. The width times 4 holds only for
// formats of 32 bits a dot, and the top byte, which Rgb ignores, is compared too.
bool SameDots(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

// Drops the top byte so that colours compare with plain 0xRRGGBB constants. It needs a 32-bit
// image and a dot inside it, since nothing checks x and y.
uint32_t Rgb(const QImage& image, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x] & 0xFFFFFFu;
}

// Shift 16 gives red, 8 green and 0 blue.
int Channel(uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

// The inspected ant's path has no switch here: it is asked for by the id passed to Compose.
void EnableAll(TOverlays& overlays)
{
    for (const TOverlay overlay : {TOverlay::Activity, TOverlay::Traffic, TOverlay::News})
        overlays.SetEnabled(overlay, true);
}

// --- With a running world --------------------------------------------------------------------------

TEST(OverlaysWorldTest, OffTheyLeaveTheComposedFrameAsItIs)
{
    TWorld world;
    world.Create(GeneratedPictures());
    TOverlays overlays;
    QImage out;
    for (int frame = 0; frame < 3; ++frame) {
        world.Step();
        overlays.Observe(world);
        world.Compose();
    }
    EXPECT_FALSE(overlays.Draws(kNoAnt));
    // Compose writes into out and leaves the world's own bitmap as the reference to compare with.
    overlays.Compose(world.Map->BackBuffer->Bitmap, world, kNoAnt, out);
    EXPECT_TRUE(SameDots(out, world.Map->BackBuffer->Bitmap));
}

// A run watched through every overlay and the inspector ends in exactly the state, and composes
// exactly the frames, of the same run unwatched.
TEST(OverlaysWorldTest, EveryOverlayOnLeavesTheRunBitIdentical)
{
    // Both worlds are made from the same pictures and must start out equal; otherwise the
    // comparison would say nothing about the overlays.
    TWorld plain, watched;
    plain.Create(GeneratedPictures());
    watched.Create(GeneratedPictures());
    TOverlays overlays;
    EnableAll(overlays);
    QImage out;
    size_t flashesSeen = 0;
    // Gives both worlds the same presses at the same frames. The tracked ant's position is read
    // from the world being pressed, so a run that drifted would also be pressed elsewhere.
    const auto script = [](TWorld& world, int frame) {
        if (frame == 0) {
            world.MouseDown(kToolFood, 300, 300);
            world.MouseDown(kToolNest, 420, 300);
        }
        if (frame == 20)
            world.MouseDown(kToolTrack, int32_t(world.Ants[0]->Position.X), int32_t(world.Ants[0]->Position.Y));
    };
    for (int frame = 0; frame < 150; ++frame) {
        script(plain, frame);
        script(watched, frame);
        plain.Step();
        plain.Compose();
        watched.Step();
        watched.Compose();
        overlays.Observe(watched);
        overlays.Compose(watched.Map->BackBuffer->Bitmap, watched, watched.Ants[0]->Id, out);
        // Flashes last a few frames only, so they are summed over the run; the last frame alone
        // might hold none.
        flashesSeen += overlays.Flashes().size();
        // Checked on every frame, so that a failure names the first frame that differs.
        ASSERT_TRUE(SameDots(plain.Map->BackBuffer->Bitmap, watched.Map->BackBuffer->Bitmap)) << frame;
    }
    EXPECT_FALSE(SameDots(out, watched.Map->BackBuffer->Bitmap)) << "the overlays drew something";
    EXPECT_GT(flashesSeen, 0u) << "news passed during the run";
    // Equal pictures could still hide a difference in state that is not drawn, so the saved states
    // are compared as well.
    EXPECT_EQ(plain.SaveState(), watched.SaveState());
}

// --- With placed ants ------------------------------------------------------------------------------

class OverlaysTest : public WorldTest {
protected:
    OverlaysTest() : frame(kWidth, kHeight, QImage::Format_RGB32) { frame.fill(kGround); }

    // The fixture's AddAnt puts the ant in its own list, but the overlays read world.Ants, so the
    // ant is moved there. The list holds pointers, so the returned reference stays good while more
    // ants are added and ends when the list is cleared.
    THormiguita& AddWorldAnt(float x, float y, int32_t goal = kGoalFood, int32_t state = kWalking)
    {
        AddAnt(x, y, {1, 0, 0}, goal);
        world.Ants.push_back(std::move(ants.back()));
        ants.pop_back();
        world.Ants.back()->State = state;
        return *world.Ants.back();
    }

    // Counts the frames by hand and never steps the world, so the ants stay put and change only
    // where a test changes them.
    void Observe(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            ++world.Frame;
            overlays.Observe(world);
        }
    }

    QImage Composed(TAntId inspected = kNoAnt)
    {
        QImage out;
        overlays.Compose(frame, world, inspected, out);
        return out;
    }

    QImage frame;
    TOverlays overlays;
};

TEST_F(OverlaysTest, ActivityColoursEachAntByWhatItDoes)
{
    struct Case {
        float X;
        int32_t Goal, State;
        TActivity Activity;
    };
    // Goal and state decide together: resting counts as Resting only on the way to food, while an
    // ant bound for the nest is Carrying whether it walks or rests, and Loading while it loads.
    const Case cases[] = {
        {100, kGoalFood, kWalking, TActivity::ToFood},
        {150, kGoalFood, kResting, TActivity::Resting},
        {200, kGoalNest, kWalking, TActivity::Carrying},
        {250, kGoalNest, kResting, TActivity::Carrying},
        {300, kGoalNest, kLoading, TActivity::Loading},
    };
    for (const Case& c : cases)
        AddWorldAnt(c.X, 200, c.Goal, c.State);
    overlays.SetEnabled(TOverlay::Activity, true);
    const QImage out = Composed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.X);
        // The place of the case in the table is also the place of its ant in world.Ants, because
        // the ants were added in table order to an empty list.
        EXPECT_EQ(ActivityOf(*world.Ants[size_t(&c - cases)]), c.Activity);
        for (int dy = -1; dy <= 1; ++dy)
            EXPECT_EQ(Rgb(out, int(c.X) + 1, 200 + dy), ActivityColor(c.Activity));
        EXPECT_EQ(Rgb(out, int(c.X) + 3, 200), kGround) << "nothing beyond the ant's square";
    }
    // Five cases but four colours, since two of the cases are Carrying.
    std::set<uint32_t> colours;
    for (const Case& c : cases)
        colours.insert(ActivityColor(c.Activity));
    EXPECT_EQ(colours.size(), 4u) << "four activities, four colours";
}

TEST_F(OverlaysTest, TrafficGathersWhereAntsWalkAndFades)
{
    THormiguita& walker = AddWorldAnt(100, 100);
    AddWorldAnt(500, 500, kGoalFood, kResting);
    overlays.SetEnabled(TOverlay::Traffic, true);
    const double frames = TOverlays::kTrafficFrames;
    Observe(200);
    // 200 frames, each weighing e^(−1/200) times the next one.
    const double gathered = (1 - std::exp(-200 / frames)) / (1 - std::exp(-1 / frames));
    EXPECT_NEAR(overlays.TrafficAt(100, 100), gathered, 1e-6 * gathered);
    EXPECT_EQ(overlays.TrafficAt(500, 500), 0) << "a resting ant does not count";
    EXPECT_EQ(overlays.TrafficAt(108, 100), 0) << "another cell";

    QImage out = Composed();
    EXPECT_NE(Rgb(out, 101, 101), kGround);
    EXPECT_GT(Channel(Rgb(out, 101, 101), 16), Channel(kGround, 16)) << "towards red";
    EXPECT_EQ(Rgb(out, 300, 300), kGround);

    walker.SetPosition(300, 300);
    Observe(200);
    // Nobody walks in the old cell now, so it only fades: after 200 frames e^(−1) of it is left,
    // about 46.6 of 126.7.
    EXPECT_NEAR(overlays.TrafficAt(100, 100), gathered * std::exp(-200 / frames), 1e-6 * gathered);

    // Long after, the walker's cell holds its steady share, however long the run.
    Observe(6000);
    // The endless sum is 1 / (1 − q), about 200.5 for 200 frames. After some 6200 frames the part
    // still missing is about e^(−31) of it, far below the tolerance.
    EXPECT_NEAR(overlays.TrafficAt(300, 300), 1 / (1 - std::exp(-1 / frames)), 1e-3);

    overlays.SetEnabled(TOverlay::Traffic, false);
    EXPECT_EQ(overlays.TrafficAt(300, 300), 0) << "turned off, it forgets";
}

TEST_F(OverlaysTest, NewsFlashesWhereAnAntTookFresherNews)
{
    struct Case {
        const char* Name;
        std::function<void(THormiguita&)> Change; // what happens to the ant during the frame
        bool Flashes;
    };
    // BestHeard starts at 40 in each case. A rise to 41 is mere ageing, a fall to 12 is fresher
    // news, and a jump past kNever comes from starting afresh, so only a fall may flash.
    const Case cases[] = {
        {"its news only ages", [](THormiguita& ant) { ant.BestHeard += 1; }, false},
        {"it takes fresher news", [](THormiguita& ant) { ant.BestHeard = 12; }, true},
        {"it takes news and stops", [](THormiguita& ant) { ant.BestHeard = 12; ant.State = kResting; }, true},
        {"it reaches food and starts afresh",
         [](THormiguita& ant) { ant.Goal = kGoalNest; ant.BestHeard = kNever + 1; }, false},
    };
    overlays.SetEnabled(TOverlay::News, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        world.Ants.clear();
        // The cases share one set of overlays, so what was remembered of the previous case's ant
        // has to go.
        overlays.Reset();
        THormiguita& ant = AddWorldAnt(200, 150);
        ant.BestHeard = 40;
        // This first look only records the 40; a flash needs an earlier frame to compare with,
        // which the second look has.
        Observe();
        c.Change(ant);
        Observe();
        ASSERT_EQ(overlays.Flashes().size(), c.Flashes ? 1u : 0u);
        if (c.Flashes) {
            EXPECT_EQ(overlays.Flashes()[0].X, 200);
            EXPECT_EQ(overlays.Flashes()[0].Y, 150);
            EXPECT_EQ(Rgb(Composed(), 201, 150), 0x00FFFFu) << "a fresh flash is at full strength";
            // The flash is there before each of the kFlashFrames further looks and gone after the
            // last. BestHeard keeps rising by 1 meanwhile, so no new flash starts.
            for (int32_t age = 1; age <= TOverlays::kFlashFrames; ++age) {
                EXPECT_EQ(overlays.Flashes().size(), 1u);
                ant.BestHeard += 1;
                Observe();
            }
            EXPECT_TRUE(overlays.Flashes().empty()) << "gone after its frames";
        }
    }

    // Nothing compares across another ant in the same place of the list, or a frame gone back.
    world.Ants.clear();
    overlays.Reset();
    AddWorldAnt(200, 150).BestHeard = 40;
    Observe();
    world.Ants.clear();
    // Compared by place alone, 40 followed by 3 would look like fresher news, but this is a
    // different ant.
    AddWorldAnt(200, 150).BestHeard = 3;
    Observe();
    EXPECT_TRUE(overlays.Flashes().empty());
    world.Ants[0]->BestHeard = 1;
    world.Frame -= 5;
    // Called directly, because the helper would first move the frame forward. The fall from 3 to 1
    // would flash if the frame had not gone back.
    overlays.Observe(world);
    EXPECT_TRUE(overlays.Flashes().empty());
}

TEST_F(OverlaysTest, TheInspectedAntsPathAndLastMeetingAreDrawn)
{
    THormiguita& ant = AddWorldAnt(220, 100);
    const THormiguita& met = AddWorldAnt(300, 300);
    // The places lie on one level line, 20 dots apart, so (110, 100) is halfway between the first
    // two marks and tests the line joining them.
    for (int32_t i = 0; i < ant.MemorySize; ++i)
        ant.Memory[size_t(i)] = VecMake(float(100 + 20 * i), 100, 0);
    ant.MemoryHead = 0;
    ant.LastMet = met.Id;

    EXPECT_TRUE(SameDots(Composed(met.Id), Composed(met.Id))) << "drawing is repeatable";
    const QImage out = Composed(ant.Id);
    for (int32_t i = 0; i < ant.MemorySize; ++i)
        EXPECT_EQ(Rgb(out, 100 + 20 * i, 100), 0xFF00FFu) << "a mark at place " << i;
    EXPECT_NE(Rgb(out, 110, 100), kGround) << "places joined in order";
    EXPECT_EQ(Rgb(out, 110, 110), kGround);
    int ringDots = 0;
    for (int y = 290; y <= 310; ++y)
        for (int x = 290; x <= 310; ++x) {
            const uint32_t rgb = Rgb(out, x, y);
            // The ring may be blended with the ground, so any dot counts whose green and blue both
            // exceed its red by more than 60.
            ringDots += rgb != kGround && Channel(rgb, 8) > Channel(rgb, 16) + 60 && Channel(rgb, 0) > Channel(rgb, 16) + 60;
        }
    EXPECT_GT(ringDots, 20) << "a cyan ring round the ant met last";
    EXPECT_EQ(Rgb(out, 300, 300), kGround) << "the ring is not filled";

    ant.LastMet = 9999; // an ant no longer there: no ring, and no harm
    // (307, 300) lies within the square searched for the ring above.
    EXPECT_EQ(Rgb(Composed(ant.Id), 307, 300), kGround);
}

} // namespace
