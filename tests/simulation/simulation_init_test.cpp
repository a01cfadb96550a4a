/*
 * Checks how InitSimulation loads a folder of stone pictures and a dark background, what it leaves
 * in the globals StoneSprites, StoneMasks, ShadowSurface and Settings, and how it reports failure.
 * Each case fills a fresh temporary folder, starts the simulation on its path, then reads the
 * returned status and those globals. The globals outlive a case, and the loops start the
 * simulation again without releasing it, so a start has to replace what the one before it loaded.
 * The fixture releases everything once a test ends.
 */
#include "settings.h"
#include "simulation_init.h"
#include "test_support.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h> // mkfifo

namespace {

// Saves a 45 by 45 black picture with at most one coloured pixel; a negative opaqueX leaves it all
// black. BMP keeps exact colours, which the tests need because a pixel one step from black must
// stay distinct from black.
void WriteStone(const TTempDir& dir, const std::string& name, QColor fill, int opaqueX = 10, int opaqueY = 10)
{
    QImage stone(45, 45, QImage::Format_RGB888);
    stone.fill(Qt::black);
    if (opaqueX >= 0)
        stone.setPixelColor(opaqueX, opaqueY, fill);
    ASSERT_TRUE(stone.save(QString::fromStdString((dir.path() / name).string()), "BMP"));
}

class InitTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so loaded stones don't reach the next test.
    ~InitTest() override { ReleaseSimulation(); }
};

} // namespace

TEST_F(InitTest, StoneListEndsAtTheFirstGap)
{
    struct Case { std::vector<std::string> stones; size_t loaded; };
    const Case cases[] = {
        {{"piedra01.bmp"}, 1},
        {{"piedra01.bmp", "piedra02.bmp", "piedra04.bmp"}, 2},
        {{"piedra01.bmp", "piedra02.bmp", "piedra03.bmp"}, 3},
    };
    for (const Case& c : cases) {
        TTempDir dir;
        dir.CopyGenerated("nbackgroundDark.jpg");
        // The stones are copies of one picture, so only their names decide the count: with 01, 02
        // and 04 present, the missing 03 stops the list at 2.
        for (const std::string& name : c.stones)
            dir.CopyGenerated("piedra01.bmp", name);
        ASSERT_TRUE(InitSimulation(dir.path().string()).IsOk());
        EXPECT_EQ(StoneSprites.size(), c.loaded);
        EXPECT_EQ(StoneMasks.size(), c.loaded);
        ASSERT_TRUE(ShadowSurface);
        EXPECT_GT(ShadowSurface->Width, 0);
    }
}

TEST_F(InitTest, NineStonesAtMost)
{
    TTempDir dir;
    dir.CopyGenerated("nbackgroundDark.jpg");
    for (char d = '1'; d <= '9'; ++d)
        dir.CopyGenerated("piedra01.bmp", std::string("piedra0") + d + ".bmp");
    // ':' follows '9' in ASCII, so it is the name a digit counted one step too far would produce.
    dir.CopyGenerated("piedra01.bmp", "piedra0:.bmp"); // what follows 09 is never looked for
    ASSERT_TRUE(InitSimulation(dir.path().string()).IsOk());
    EXPECT_EQ(StoneSprites.size(), 9u);
}

TEST_F(InitTest, SettingsGetTheirDefaults)
{
    TTempDir dir;
    dir.CopyGenerated("nbackgroundDark.jpg");
    dir.CopyGenerated("piedra01.bmp");
    // Values other than the defaults go in first, so the checks on these two prove that the start
    // overwrites them.
    Settings.Speed = 3;
    Settings.Craziness = 0.9f;
    ASSERT_TRUE(InitSimulation(dir.path().string()).IsOk());
    EXPECT_EQ(Settings.Craziness, 0.2f);
    EXPECT_EQ(Settings.SightRange, 30.0f);
    EXPECT_EQ(Settings.TouchRange, 5.0f);
    EXPECT_EQ(Settings.Speed, 1.0f);
    EXPECT_EQ(Settings.MeetRest, 0);
    EXPECT_EQ(Settings.SenseCells, 2);
    EXPECT_EQ(Settings.MemorySize, 5);
}

TEST_F(InitTest, StoneMasksUseBlackAsTransparent)
{
    TTempDir dir;
    dir.CopyGenerated("nbackgroundDark.jpg");
    // The darkest blue above black still counts as opaque. It is the only such pixel, so the mask
    // is one run at 3,4, and its length is in bytes: 4 for one pixel.
    WriteStone(dir, "piedra01.bmp", QColor(0, 0, 1), 3, 4);
    WriteStone(dir, "piedra02.bmp", Qt::black, -1); // all black: an empty mask, no error
    ASSERT_TRUE(InitSimulation(dir.path().string()).IsOk());
    ASSERT_EQ(StoneMasks.size(), 2u);
    ASSERT_EQ(StoneMasks[0].size(), 1u);
    EXPECT_EQ(StoneMasks[0][0].X, 3);
    EXPECT_EQ(StoneMasks[0][0].Y, 4);
    EXPECT_EQ(StoneMasks[0][0].ByteCount, 4);
    EXPECT_TRUE(StoneMasks[1].empty());
}

TEST_F(InitTest, FailuresNameTheFile)
{
    struct Case { const char* name; std::vector<std::string> present; const char* file; };
    const Case cases[] = {
        {"no first stone", {"nbackgroundDark.jpg"}, "piedra01.bmp"},
        {"no dark picture", {"piedra01.bmp"}, "nbackgroundDark.jpg"},
        {"unreadable second stone", {"piedra01.bmp", "nbackgroundDark.jpg", "piedra02.bmp"}, "piedra02.bmp"},
    };
    for (const Case& c : cases) {
        TTempDir dir;
        for (const std::string& name : c.present)
            if (name == "piedra02.bmp")
                dir.Write(name, "not a picture");
            else
                dir.CopyGenerated(name);
        const TStatus status = InitSimulation(dir.path().string());
        EXPECT_FALSE(status.IsOk()) << c.name;
        EXPECT_NE(status.Message().find(c.file), std::string::npos) << c.name << ": " << status.Message();
        // In the last case the first stone is good, yet a failed start must not leave a partial
        // list.
        EXPECT_TRUE(StoneSprites.empty()) << c.name;
    }
}

TEST_F(InitTest, StoneReachingBeyondItsMarginIsRefused)
{
    struct Case { int x, y; bool ok; };
    // 30 and 40 are the last accepted column and row. Each refused case oversteps just one of
    // them, so both limits are tested separately.
    const Case cases[] = {{30, 40, true}, {31, 10, false}, {10, 41, false}};
    for (const Case& c : cases) {
        TTempDir dir;
        dir.CopyGenerated("nbackgroundDark.jpg");
        WriteStone(dir, "piedra01.bmp", QColor(200, 200, 200), c.x, c.y);
        const TStatus status = InitSimulation(dir.path().string());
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
             // A link can be made before its target exists, and a relative target is resolved from
             // the link's own folder, so bare names are enough to close the loop.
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
        dir.CopyGenerated("nbackgroundDark.jpg");
        dir.CopyGenerated("piedra01.bmp");
        dir.CopyGenerated("piedra01.bmp", "piedra03.bmp");
        // For the named pipe, an ordinary blocking open for reading would wait for a writer that
        // never comes, so the start has to find out the file's type without such an open.
        c.make(dir.path() / "piedra02.bmp");
        const TStatus status = InitSimulation(dir.path().string());
        EXPECT_FALSE(status.IsOk());
        // The closing quote and colon pin down the message's form: the quoted path ends with the
        // stone's name, and the reason follows.
        EXPECT_NE(status.Message().find("piedra02.bmp\": "), std::string::npos) << status.Message();
        EXPECT_NE(status.Message().find(c.reason), std::string::npos) << status.Message();
        EXPECT_TRUE(StoneSprites.empty());
    }
}
