/*
 * Loads picture folders built on the spot and checks what LoadWorldPictures hands back or refuses.
 * Each case makes its own temporary folder, fills it with generated pictures, hand-made stones or
 * deliberately broken entries, and then calls the fixture's Load. Load returns the status and
 * leaves the pictures in a member, so a test checks the status first and then looks at the sprites
 * and masks, or at the file name in the message. The cases of one loop share that member, while
 * each test starts with a new fixture.
 */
#include "simulation/world.h"
#include "simulation/world_pictures.h"
#include "tests/test_support.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h> // mkfifo

using namespace antsim;

namespace {

// Saves a black 45 × 45 stone with one dot of `fill`, or with none when `opaqueX` is negative. BMP
// keeps colours exactly, so even a dot one step away from black survives the saving. A failed save
// ends just this helper: the failure is recorded, but the calling test goes on.
void WriteStone(const TTempDir& dir, const std::string& name, QColor fill, int opaqueX = 10, int opaqueY = 10)
{
    QImage stone(45, 45, QImage::Format_RGB888);
    stone.fill(Qt::black);
    if (opaqueX >= 0)
        stone.setPixelColor(opaqueX, opaqueY, fill);
    ASSERT_TRUE(stone.save(QString::fromStdString((dir.path() / name).string()), "BMP"));
}

// A folder with the generated playfield and dark pictures; the tests add the stones.
class InitTest : public ::testing::Test {
protected:
    TStatus Load(const TTempDir& dir) { return LoadWorldPictures(dir.path().string(), pictures); }
    static void AddPlayfield(const TTempDir& dir)
    {
        dir.CopyGenerated("nbackground.jpg");
        dir.CopyGenerated("nbackgroundDark.jpg");
    }

    // Null until a load succeeds, which lets the failure tests check that nothing was handed out.
    TWorldPicturesPtr pictures;
};

} // namespace

TEST_F(InitTest, StoneListEndsAtTheFirstGap)
{
    struct Case { std::vector<std::string> stones; size_t loaded; };
    // In the second case 03 is absent, so 04 is never reached and two stones are loaded, not
    // three.
    const Case cases[] = {
        {{"piedra01.bmp"}, 1},
        {{"piedra01.bmp", "piedra02.bmp", "piedra04.bmp"}, 2},
        {{"piedra01.bmp", "piedra02.bmp", "piedra03.bmp"}, 3},
    };
    for (const Case& c : cases) {
        TTempDir dir;
        AddPlayfield(dir);
        // Each stone is a copy of the same picture, so the cases differ in the file names alone.
        for (const std::string& name : c.stones)
            dir.CopyGenerated("piedra01.bmp", name);
        ASSERT_TRUE(Load(dir).IsOk());
        EXPECT_EQ(pictures->StoneSprites.size(), c.loaded);
        EXPECT_EQ(pictures->StoneMasks.size(), c.loaded);
        ASSERT_TRUE(pictures->ShadowSurface);
        EXPECT_GT(pictures->ShadowSurface->Width, 0);
    }
}

TEST_F(InitTest, NineStonesAtMost)
{
    TTempDir dir;
    AddPlayfield(dir);
    for (char d = '1'; d <= '9'; ++d)
        dir.CopyGenerated("piedra01.bmp", std::string("piedra0") + d + ".bmp");
    // In ASCII ':' comes right after '9', so a loader that went on counting by character would
    // find this file and load ten stones.
    dir.CopyGenerated("piedra01.bmp", "piedra0:.bmp"); // what follows 09 is never looked for
    ASSERT_TRUE(Load(dir).IsOk());
    EXPECT_EQ(pictures->StoneSprites.size(), 9u);
}

TEST_F(InitTest, StartUpGivesTheSettingsTheirDefaults)
{
    TTempDir dir;
    AddPlayfield(dir);
    dir.CopyGenerated("piedra01.bmp");
    ASSERT_TRUE(Load(dir).IsOk());
    TWorld world;
    // Both values differ from those expected below, so the checks pass only if Create sets them
    // anew.
    world.Settings.Speed = 3;
    world.Settings.Craziness = 0.9f;
    world.Create(pictures);
    const TSettings& settings = world.Settings;
    EXPECT_EQ(settings.Craziness, 0.2f);
    EXPECT_EQ(settings.SightRange, 30.0f);
    EXPECT_EQ(settings.TouchRange, 5.0f);
    EXPECT_EQ(settings.Speed, 1.0f);
    EXPECT_EQ(settings.MeetRest, 0);
    EXPECT_EQ(settings.SenseCells, 2);
    EXPECT_EQ(settings.MemorySize, 5);
}

TEST_F(InitTest, StoneMasksUseBlackAsTransparent)
{
    TTempDir dir;
    AddPlayfield(dir);
    // (0, 0, 1) is the darkest colour that is not black: it must still count as opaque, which pins
    // transparency to exact black.
    WriteStone(dir, "piedra01.bmp", QColor(0, 0, 1), 3, 4);
    WriteStone(dir, "piedra02.bmp", Qt::black, -1); // all black: an empty mask, no error
    ASSERT_TRUE(Load(dir).IsOk());
    const std::vector<TCoordsArray>& masks = pictures->StoneMasks;
    // The sizes are asserted before the indexing below, which would otherwise read past the end of
    // a short list.
    ASSERT_EQ(masks.size(), 2u);
    ASSERT_EQ(masks[0].size(), 1u);
    EXPECT_EQ(masks[0][0].X, 3);
    EXPECT_EQ(masks[0][0].Y, 4);
    // A run's length is in bytes: the single opaque dot takes four.
    EXPECT_EQ(masks[0][0].ByteCount, 4);
    EXPECT_TRUE(masks[1].empty());
}

TEST_F(InitTest, FailuresNameTheFile)
{
    // `file` is the name the message must contain: the missing picture, or the one that cannot be
    // decoded.
    struct Case { const char* name; std::vector<std::string> present; const char* file; };
    const Case cases[] = {
        {"no first stone", {"nbackgroundDark.jpg", "nbackground.jpg"}, "piedra01.bmp"},
        {"no dark picture", {"piedra01.bmp", "nbackground.jpg"}, "nbackgroundDark.jpg"},
        {"no playfield picture", {"piedra01.bmp", "nbackgroundDark.jpg"}, "nbackground.jpg"},
        {"unreadable second stone", {"piedra01.bmp", "nbackgroundDark.jpg", "nbackground.jpg", "piedra02.bmp"},
         "piedra02.bmp"},
    };
    for (const Case& c : cases) {
        TTempDir dir;
        for (const std::string& name : c.present)
            if (name == "piedra02.bmp")
                dir.Write(name, "not a picture");
            else
                dir.CopyGenerated(name);
        const TStatus status = Load(dir);
        EXPECT_FALSE(status.IsOk()) << c.name;
        EXPECT_NE(status.Message().find(c.file), std::string::npos) << c.name << ": " << status.Message();
        // Every case here fails, so no earlier round can have filled the member and it must still
        // be null.
        EXPECT_FALSE(pictures) << c.name;
    }
}

TEST_F(InitTest, StoneReachingBeyondItsMarginIsRefused)
{
    struct Case { int x, y; bool ok; };
    // (30, 40) is the furthest dot accepted. The other two cases go one dot beyond it on one axis
    // and stay at 10 on the other, so each limit is tested by itself.
    const Case cases[] = {{30, 40, true}, {31, 10, false}, {10, 41, false}};
    for (const Case& c : cases) {
        TTempDir dir;
        AddPlayfield(dir);
        WriteStone(dir, "piedra01.bmp", QColor(200, 200, 200), c.x, c.y);
        const TStatus status = Load(dir);
        EXPECT_EQ(status.IsOk(), c.ok) << c.x << "," << c.y << ": " << status.Message();
        if (!c.ok) {
            EXPECT_NE(status.Message().find("piedra01.bmp"), std::string::npos);
        }
    }
}

// A stone name with something behind it that cannot be read fails the start naming the stone and
// the reason, however it fails; the later stones would otherwise be skipped without a word. Only a
// name with nothing at all behind it ends the list (above).
TEST_F(InitTest, StoneThatIsThereButCannotBeReadFailsTheStart)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make; // makes piedra02.bmp
        const char* reason;
    } cases[] = {
        {"dangling link", [](const fs::path& file) { fs::create_symlink("gone.bmp", file); },
         "symbolic link to a file that is not there"},
        {"link to itself", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
         "loop of symbolic links"},
        {"loop of two links",
         [](const fs::path& file) {
             // The two links name each other with relative targets, which resolve inside the
             // temporary folder, so following either one never arrives at a file.
             fs::create_symlink("other.bmp", file);
             fs::create_symlink(file.filename(), file.parent_path() / "other.bmp");
         },
         "loop of symbolic links"},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }, "folder"},
        {"named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        AddPlayfield(dir);
        dir.CopyGenerated("piedra01.bmp");
        // A good third stone behind the bad second one: stopping at the gap or stepping over it
        // would both load without an error, and the test would notice.
        dir.CopyGenerated("piedra01.bmp", "piedra03.bmp");
        // For the named pipe, a plain blocking open for reading would wait for a writer that never
        // comes, so the loader has to find out what kind of file it is before it opens it.
        c.make(dir.path() / "piedra02.bmp");
        const TStatus status = Load(dir);
        EXPECT_FALSE(status.IsOk());
        // The closing quote and colon belong to the search: the message must quote the path and
        // then go on to the reason.
        EXPECT_NE(status.Message().find("piedra02.bmp\": "), std::string::npos) << status.Message();
        EXPECT_NE(status.Message().find(c.reason), std::string::npos) << status.Message();
        EXPECT_FALSE(pictures);
    }
}
