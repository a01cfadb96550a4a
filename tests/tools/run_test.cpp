// antsim-run, run as a separate program the way scripts use it: its outputs, its scripted actions,
// its errors.

#include "math/random.h"
#include "simulation/settings.h"
#include "simulation/timeline.h"
#include "simulation/world.h"
#include "tests/test_support.h"
#include "tools/run_output.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace antsim;

// POSIX leaves it to the program to declare environ. RunOnTerminal passes it to posix_spawn, so
// that the tool started there gets this process's environment, as a QProcess child does when
// nothing else is set.
extern char** environ;

namespace {

// ExitCode stays -1 when the tool did not start, did not finish in time or was ended by a signal,
// so a test that expects 0, 1 or 2 fails in those cases too. Out and Err hold the bytes as
// written.
struct RunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs the tool with `prepare` applied to its process first (its standard output, a limit).
RunResult RunPrepared(const QStringList& args, const std::function<void(QProcess&)>& prepare)
{
    // The process object belongs to this call. When a wait below times out and the function
    // returns, its destructor kills the child and waits for it, so a hanging tool does not outlive
    // its test.
    QProcess process;
    // This has to come before start(): the environment, a redirected output and a child modifier
    // are read when the child is made and have no effect on one that already runs.
    prepare(process);
    process.start(QString::fromUtf8(ANTSIM_RUN_PATH), args);
    RunResult result;
    // The limit is 300000 ms, five minutes. waitForFinished also collects what the child writes
    // meanwhile, so a long message cannot fill the pipe and block the tool. On a timeout the
    // result keeps its -1 and its empty texts.
    if (!process.waitForStarted() || !process.waitForFinished(300000))
        return result;
    // exitCode() means something only after a normal exit, so a crash or a signal is turned into
    // -1 here and cannot pass for one of the tool's own codes.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // This is empty when `prepare` sent standard output to a file, as one case of
    // LinksAreWrittenThroughOrRefused does; the bytes are then in that file.
    result.Out = process.readAllStandardOutput().toStdString();
    result.Err = process.readAllStandardError().toStdString();
    return result;
}

// setProcessEnvironment replaces the child's whole environment and does not add to it. A test that
// wants one variable changed therefore starts from a copy of systemEnvironment() and passes the
// full set.
RunResult RunTool(const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return RunPrepared(args, [&](QProcess& process) { process.setProcessEnvironment(environment); });
}

QString DataDir() { return QString::fromStdString(GeneratedDataDir().string()); }

// Opened as binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file, so a test that compares two results should first check
// that one of them is not empty.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Built on getline, so a separator at the very end adds no empty part: "a\nb\n" gives two lines,
// and "a,,b" gives three fields with an empty one in the middle. "7,5," gives two fields, not
// three, so an empty last field has to be read another way, as the --until test does with rfind.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// The fields stand in the order of the dump's columns after the index, because ParseAnts fills
// them by position. Moving one here without changing ParseAnts would put values under the wrong
// names with no compile error.
struct AntRow {
    double X, Y, Dx, Dy;
    // As the series test counts them, State 0 is walking, 1 resting and 2 loading, and an ant with
    // Goal 1 that is not loading is carrying. Tracked is nonzero for a marked ant.
    long long State, Goal, Steps, BestHeard, RestTicks, LoadTicks, Tracked;
};

// The checks are EXPECT and not ASSERT because a googletest ASSERT returns without a value and so
// compiles only in functions returning void. A bad dump is reported here and the rows read so far
// are still returned.
std::vector<AntRow> ParseAnts(const std::string& csv)
{
    std::vector<AntRow> ants;
    const std::vector<std::string> lines = Split(csv, '\n');
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.at(0), "index,x,y,dx,dy,state,goal,steps,best_heard,rest_ticks,load_ticks,tracked");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Split(lines[i], ',');
        EXPECT_EQ(f.size(), 12u) << lines[i];
        // A row of another width must not reach the f[1] to f[11] below, which would read past the
        // end of the vector. Parsing stops there, since the rows after it are no more to be relied
        // on.
        if (f.size() != 12)
            break;
        EXPECT_EQ(std::stoll(f[0]), static_cast<long long>(i - 1));
        ants.push_back({std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), std::stoll(f[5]),
                        std::stoll(f[6]), std::stoll(f[7]), std::stoll(f[8]), std::stoll(f[9]), std::stoll(f[10]),
                        std::stoll(f[11])});
    }
    return ants;
}

// Filled by position from the four columns of the landmarks file, so the order of the fields
// matters as it does in AntRow.
struct LandmarkRow {
    std::string Kind;
    double X, Y, Radius;
};

// The rows keep the order of the file, which the tests read as the drawing order. A file with
// nothing but its header gives an empty vector, and that is how a run without landmarks looks.
std::vector<LandmarkRow> ParseLandmarks(const std::string& csv)
{
    std::vector<LandmarkRow> rows;
    const std::vector<std::string> lines = Split(csv, '\n');
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.at(0), "kind,x,y,radius");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Split(lines[i], ',');
        EXPECT_EQ(f.size(), 4u) << lines[i];
        if (f.size() == 4)
            rows.push_back({f[0], std::stod(f[1]), std::stod(f[2]), std::stod(f[3])});
    }
    return rows;
}

/// A plain PGM as rows of values.
std::vector<std::vector<int>> ParsePgm(const std::string& text)
{
    // A plain PGM is text with whitespace between its numbers, so >> reads it without regard to
    // where its lines break.
    std::istringstream in(text);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    EXPECT_EQ(magic, "P2");
    EXPECT_EQ(maxValue, 255);
    // The dots start at -1, which is neither of the two values a mask may hold. When the text ends
    // too soon, the dots not reached keep it, and the fail bit checked below is set as well.
    std::vector<std::vector<int>> rows(size_t(height), std::vector<int>(size_t(width), -1));
    for (auto& row : rows)
        for (int& value : row)
            in >> value;
    EXPECT_FALSE(in.fail());
    return rows;
}

/// Runs the tool in a scratch folder with `args` plus --dump and --landmarks, and reads them back.
struct Outcome {
    // Kept so that a test can look at the JSON of --stats or at a warning on standard error after
    // RunAndRead has checked the exit code.
    RunResult Run;
    // The raw text of the dump. Tests that ask for the same end state compare these strings whole;
    // the parsed rows below serve tests that look at single ants.
    std::string Dump;
    std::string Landmarks;
    std::vector<AntRow> Ants;
    std::vector<LandmarkRow> Marks;
};

/// `ticks` below 0: no --ticks (a session then runs to its end).
Outcome RunAndRead(int ticks, const std::vector<std::string>& actions = {}, const QStringList& extra = {})
{
    // The folder lasts as long as this call. Both files are read into strings before it goes, so
    // an Outcome does not depend on anything on disk.
    TTempDir dir;
    const QString dump = QString::fromStdString((dir.path() / "ants.csv").string());
    const QString marks = QString::fromStdString((dir.path() / "landmarks.csv").string());
    QStringList args{"--data", DataDir(), "--dump", dump, "--landmarks", marks};
    // With ticks at 0 the option is still given: the tool then runs no frame but applies the
    // actions of frame 0. Leaving the option out is something else, as a run without a session
    // then takes the default of 1000 frames.
    if (ticks >= 0)
        args << "--ticks" << QString::number(ticks);
    // Each action becomes an --at of its own, in the order of the vector. The order counts,
    // because actions due at one frame run in command-line order.
    for (const std::string& action : actions)
        args << "--at" << QString::fromStdString(action);
    // `extra` must not name --dump again, since the tool refuses an option given twice.
    args << extra;
    Outcome outcome;
    outcome.Run = RunTool(args);
    // This helper is for runs that should succeed. A test that expects a refusal calls RunTool or
    // RunPrepared and looks at the exit code itself.
    EXPECT_EQ(outcome.Run.ExitCode, 0) << outcome.Run.Err;
    outcome.Dump = ReadFile(dump.toStdString());
    outcome.Landmarks = ReadFile(marks.toStdString());
    outcome.Ants = ParseAnts(outcome.Dump);
    outcome.Marks = ParseLandmarks(outcome.Landmarks);
    return outcome;
}

// Gives the T:ACTION form that --at and the lines of a session share: At(5, "food:300,300") is
// "5:food:300,300".
std::string At(int frame, const std::string& action) { return std::to_string(frame) + ":" + action; }

// The name is joined as it is and not normalised, so it may lead into a subfolder, and
// "./s.antsession" stays a second spelling of the same file. The tests of outputs that name one
// file twice rest on that.
QString PathIn(const TTempDir& dir, const std::string& name) { return QString::fromStdString((dir.path() / name).string()); }

/// Two pictures with the same size and the same colour on every dot (the top byte aside).
void ExpectSameDots(const QImage& a, const QImage& b)
{
    // An ASSERT leaves just this helper, at the first dot that differs, so two unlike pictures
    // give one failure and not one per dot. The calling test goes on after it.
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ASSERT_EQ(a.pixel(x, y) & 0xFFFFFFu, b.pixel(x, y) & 0xFFFFFFu) << "at " << x << "," << y;
}

/// Runs shared by several tests: the start, and 30 frames without any action.
class RunTest : public ::testing::Test {
protected:
    // googletest runs this once before the first test of the suite, so the two runs of the tool
    // are paid for once. The tests get them as const references and cannot change them for one
    // another.
    static void SetUpTestSuite()
    {
        start_ = new Outcome(RunAndRead(0));
        // The reference for RefusedEntriesChangeNothingAndAcceptedOnesDo, whose sessions end at
        // frame 30 as well. The two frame counts have to stay the same.
        thirty_ = new Outcome(RunAndRead(30));
    }
    static void TearDownTestSuite()
    {
        delete start_;
        delete thirty_;
    }
    static const Outcome& Start() { return *start_; }
    static const Outcome& Thirty() { return *thirty_; }

private:
    // Null outside the time between SetUpTestSuite and TearDownTestSuite, so Start() and Thirty()
    // may be used inside the tests of this suite and not while static objects are set up.
    static inline Outcome* start_ = nullptr;
    static inline Outcome* thirty_ = nullptr;
};

// --- The start ----------------------------------------------------------------------------------

TEST_F(RunTest, DumpBeforeTheFirstFrameIsTheInitialPopulationOnTheSpawnText)
{
    TTempDir dir;
    const std::string maskFile = (dir.path() / "mask.pgm").string();
    // A second start, apart from the one behind Start(). Both use the default seed, so the mask
    // and the ants checked against it describe the same start.
    const RunResult run = RunTool({"--data", DataDir(), "--ticks", "0", "--spawn-mask", QString::fromStdString(maskFile)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::vector<int>> mask = ParsePgm(ReadFile(maskFile));
    ASSERT_FALSE(mask.empty());
    int spawnDots = 0;
    for (const auto& row : mask)
        for (int value : row) {
            ASSERT_TRUE(value == 0 || value == 255) << value;
            // The comparison adds 1 for a dot of the text, which is 0 (black) in the mask, and
            // nothing for the background at 255.
            spawnDots += value == 0;
        }
    EXPECT_GT(spawnDots, 0);

    const std::vector<AntRow>& ants = Start().Ants;
    ASSERT_EQ(ants.size(), 2000u);
    for (const AntRow& ant : ants) {
        // Ants start on whole units, which makes the conversion to size_t below exact.
        ASSERT_EQ(ant.X, std::floor(ant.X));
        ASSERT_EQ(ant.Y, std::floor(ant.Y));
        // One dot of the mask stands for 10 by 10 units of the playfield. An ant at 347,212 falls
        // on column 34, row 21.
        const auto col = size_t(ant.X) / 10, row = size_t(ant.Y) / 10;
        // Both indices are checked before the mask is read. ASSERT ends the test here, as going on
        // would read outside the mask.
        ASSERT_LT(row, mask.size());
        ASSERT_LT(col, mask[row].size());
        EXPECT_EQ(mask[row][col], 0) << "ant at " << ant.X << "," << ant.Y << " is off the spawn text";
        // The direction is a vector of length 1. The small tolerance is for the rounding of its
        // two parts.
        EXPECT_NEAR(std::hypot(ant.Dx, ant.Dy), 1.0, 1e-6);
        EXPECT_EQ(ant.State, 1);
        EXPECT_EQ(ant.Goal, 2);
        EXPECT_EQ(ant.Steps, 1000000);
        EXPECT_EQ(ant.BestHeard, 1000000);
        EXPECT_GE(ant.RestTicks, 10);
        EXPECT_LE(ant.RestTicks, 209);
        EXPECT_EQ(ant.LoadTicks, 0);
        EXPECT_EQ(ant.Tracked, 0);
    }
    EXPECT_TRUE(Start().Marks.empty());
}

// The spawn text is the same dots whatever the desktop says about scaling, dpi or font rendering.
TEST(RunStartTest, SpawnMaskIsTheSameInEveryEnvironment)
{
    TTempDir dir;
    // Writes a fontconfig file that takes in the system's own settings, if they are there, and
    // then makes one change to the chosen font. The fonts found stay those of the system and just
    // the rendering setting differs.
    const auto fontconfig = [&](const std::string& name, const std::string& edit) {
        dir.Write(name, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                        "  <match target=\"font\">" + edit + "</match>\n</fontconfig>\n");
        return QString::fromStdString((dir.path() / name).string());
    };
    const auto spawnMask = [&](const QString& variable, const QString& value) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The four variables are removed first, so that a setting on the developer's desktop does
        // not reach the plain run, and so that a case differs from the plain run in exactly the
        // one variable it sets.
        for (const char* name : {"QT_SCALE_FACTOR", "QT_FONT_DPI", "FONTCONFIG_FILE", "FREETYPE_PROPERTIES"})
            environment.remove(QString::fromLatin1(name));
        if (!variable.isEmpty())
            environment.insert(variable, value);
        const std::string file = (dir.path() / "mask.pgm").string();
        const RunResult run = RunTool({"--data", DataDir(), "--ticks", "0", "--spawn-mask", QString::fromStdString(file)},
                                      environment);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        // All runs write the same mask.pgm one after the other. The bytes are returned at once,
        // before the next run replaces them.
        return ReadFile(file);
    };

    const std::string plain = spawnMask({}, {});
    // Without this check a tool that wrote nothing at all would pass, because the later
    // comparisons would hold between empty strings.
    ASSERT_FALSE(plain.empty());
    // The cases change the scale factor, the dots per inch, the hinting style, the automatic
    // hinter and the version of FreeType's TrueType interpreter. Each of these can move the edge
    // of a glyph by a dot, and with it the places where ants may start.
    const struct {
        QString Variable, Value;
    } cases[] = {
        {"QT_SCALE_FACTOR", "2"},
        {"QT_FONT_DPI", "144"},
        {"FONTCONFIG_FILE", fontconfig("hintnone.conf", "<edit name=\"hintstyle\" mode=\"assign\"><const>hintnone</const></edit>")},
        {"FONTCONFIG_FILE", fontconfig("autohint.conf", "<edit name=\"autohint\" mode=\"assign\"><bool>true</bool></edit>")},
        {"FREETYPE_PROPERTIES", "truetype:interpreter-version=35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.Variable + "=" + c.Value).toStdString());
        EXPECT_EQ(spawnMask(c.Variable, c.Value), plain);
    }
}

TEST_F(RunTest, IdenticalRunsWriteIdenticalFiles)
{
    const std::vector<std::string> script{At(0, "food:300,300"), At(0, "nest:420,300"), At(20, "scare:400,300")};
    const Outcome first = RunAndRead(60, script);
    const Outcome second = RunAndRead(60, script);
    EXPECT_EQ(first.Dump, second.Dump);
    EXPECT_EQ(first.Landmarks, second.Landmarks);
    // Two runs that both ignored their frames and actions would be alike as well. Differing from
    // the start shows that the script and the 60 frames had an effect.
    EXPECT_NE(first.Dump, Start().Dump);
}

// The runner is the world: the same frames and inputs through TWorld in this process end alike.
TEST_F(RunTest, MatchesTheWorldRunInProcess)
{
    const Outcome run = RunAndRead(40, {At(0, "stone:360,250"), At(5, "food:300,300"), At(12, "count:2100"),
                                        At(12, "craziness:0.4"), At(25, "scare:400,300"), At(40, "track:400,300")});

    {
        TWorld world;
        // Create is given no seed here and the tool no --seed, so the comparison at the end also
        // rests on both having the same default.
        ASSERT_TRUE(world.Create(GeneratedDataDir().string()).IsOk());
        world.MouseDown(kToolObstacle, 360, 250);
        // An action due at frame N runs when N steps are done and before the next one. The loop
        // therefore applies the inputs first and steps last: the food of frame 5 lies there when
        // the sixth step is taken.
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 5)
                world.MouseDown(kToolFood, 300, 300);
            // Both entries are due at frame 12 and are made in the order of the command line, the
            // count first.
            if (frame == 12) {
                EXPECT_TRUE(world.EnterCount("2100"));
                EXPECT_TRUE(world.EnterCraziness("0.4"));
            }
            if (frame == 25)
                world.MouseDown(kToolScare, 400, 300);
            world.Step();
        }
        // Frame 40 is the end of the run, so this press has no step after it. It belongs behind
        // the loop, where 40 steps have been taken.
        world.MouseDown(kToolTrack, 400, 300);
        EXPECT_EQ(AntsCsv(world), run.Dump);
        EXPECT_EQ(LandmarksCsv(world), run.Landmarks);
    }
}

// --- Saved states -------------------------------------------------------------------------------

// A run cut in two by a saved state ends exactly where the run in one piece ends; frames keep
// counting from the start-up across the cut.
TEST_F(RunTest, RunCutBySavedStateEndsAsTheRunInOnePiece)
{
    // The first half leaves something of each kind for the saved state to carry: a heap, a nest, a
    // stone and a tracked ant. If one of them were lost at the cut, the files of the two ways
    // would differ.
    const std::vector<std::string> before{At(0, "food:300,300"), At(0, "nest:420,300"), At(0, "stone:360,250"),
                                          At(10, "track:400,300")};
    // These keep the world's frame numbers, although the second run takes just 50 frames of its
    // own. The two at frame 40 are due at the very frame of the cut and apply before the first
    // step after it.
    const std::vector<std::string> after{At(40, "count:2100"), At(40, "food:500,300"), At(60, "remove:360,250"),
                                         At(60, "scare:400,300"), At(90, "craziness:0.4")};
    std::vector<std::string> all = before;
    all.insert(all.end(), after.begin(), after.end());
    const Outcome whole = RunAndRead(90, all);

    TTempDir dir;
    const QString state = QString::fromStdString((dir.path() / "cut.antstate").string());
    // The state is saved at frame 40, with the actions of frame 40 left to the run that loads it.
    // Giving them to both halves would apply them twice.
    RunAndRead(40, before, {"--save-state", state});
    const Outcome rest = RunAndRead(50, after, {"--load-state", state, "--stats"});
    EXPECT_EQ(rest.Dump, whole.Dump);
    EXPECT_EQ(rest.Landmarks, whole.Landmarks);
    const QJsonObject stats = QJsonDocument::fromJson(QByteArray::fromStdString(rest.Run.Out)).object();
    // `ticks` counts the frames of this run and `frame` those of the world: 40 before the cut and
    // 50 after it make 90.
    EXPECT_EQ(stats["ticks"].toInt(), 50);
    EXPECT_EQ(stats["frame"].toInt(), 90);

    // Frames are the world's: an action before the saved frame is a usage error.
    const RunResult early = RunTool({"--data", DataDir(), "--load-state", state, "--ticks", "5", "--at", "39:count:5"});
    EXPECT_EQ(early.ExitCode, 2) << early.Err;
    EXPECT_NE(early.Err.find("'--at 39:count:5'"), std::string::npos) << early.Err;
    EXPECT_NE(early.Err.find("frame 40"), std::string::npos) << early.Err;
    // From frame 40 with 5 ticks the run ends at frame 45, so 45 is the last frame an action may
    // name and 46 is refused.
    const RunResult late = RunTool({"--data", DataDir(), "--load-state", state, "--ticks", "5", "--at", "46:count:5"});
    EXPECT_EQ(late.ExitCode, 2) << late.Err;

    dir.Write("bad.antstate", "ANTSTATE but not really");
    const RunResult bad = RunTool({"--data", DataDir(), "--load-state",
                                   QString::fromStdString((dir.path() / "bad.antstate").string()), "--ticks", "1"});
    // A damaged file gives exit code 1. Code 2 is kept for a command line that is wrong in itself,
    // as in the two runs above.
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_NE(bad.Err.find("bad.antstate"), std::string::npos) << bad.Err;
}

// --- Sessions -----------------------------------------------------------------------------------

// A recorded run replays to the same state and, without --ticks, to the same end frame; --at adds
// to a session after its own actions at the same frame; --ticks ends it early.
TEST_F(RunTest, RecordedRunReplaysToTheSameState)
{
    TTempDir dir;
    const QString session = PathIn(dir, "run.antsession");
    const std::vector<std::string> script{At(0, "food:300,300"), At(0, "nest:420,300"), At(12, "count:1900"),
                                          At(12, "speed:2"), At(30, "scare:400,300")};
    const Outcome recorded = RunAndRead(45, script, {"--record", session});
    const std::string text = ReadFile(session.toStdString());
    // rfind with a start position of 0 can match just at the beginning, so this asks whether the
    // text starts with these words. What follows "pictures " is left open.
    EXPECT_EQ(text.rfind("antsim-session 1\npictures ", 0), 0u) << text;
    EXPECT_NE(text.find("\nseed 0\n0:food:300,300\n0:nest:420,300\n12:count:1900\n12:speed:2\n"), std::string::npos)
        << text;
    // "end 45\n" has 7 characters, so this takes exactly the last line of the session.
    EXPECT_EQ(text.substr(text.size() - 7), "end 45\n") << text;

    // No --ticks is given, so the length of the run comes from the session's own end line, and
    // `frame` has to come out as 45.
    const Outcome replayed = RunAndRead(-1, {}, {"--session", session, "--stats"});
    EXPECT_EQ(replayed.Dump, recorded.Dump);
    EXPECT_EQ(replayed.Landmarks, recorded.Landmarks);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(replayed.Run.Out)).object()["frame"].toInt(), 45);

    // The remove at frame 0 finds the session's heap there: it applies after the session's actions.
    const std::vector<std::string> added{At(0, "remove:300,300"), At(45, "stone:200,200")};
    // The joined list is not in frame order: the remove at frame 0 stands behind the scare at
    // frame 30. The tool still runs by frame and keeps the list's order within one, so frame 0
    // does food, nest and then remove.
    std::vector<std::string> all = script;
    all.insert(all.end(), added.begin(), added.end());
    const Outcome withAdded = RunAndRead(-1, added, {"--session", session});
    const Outcome direct = RunAndRead(45, all);
    EXPECT_EQ(withAdded.Dump, direct.Dump);
    EXPECT_EQ(withAdded.Landmarks, direct.Landmarks);

    // Ten frames end before the actions at frames 12 and 30, so just the two of frame 0 are left
    // to compare with.
    const Outcome early = RunAndRead(10, {}, {"--session", session});
    EXPECT_EQ(early.Dump, RunAndRead(10, {At(0, "food:300,300"), At(0, "nest:420,300")}).Dump);
}

// What a user went back on is gone, escaped texts read as typed, and the run is the one made of
// the actions that stand at the end.
TEST_F(RunTest, HandWrittenSessionRunsTheActionsThatStand)
{
    TTempDir dir;
    // The reset at frame 0 drops the stone and the first count. The text \x201700 is a space
    // followed by 1700, so the entry reads " 1700". The cut at 15 drops the speed entered for
    // frame 18, and the nest is placed after that. What stands is food at 0, count at 3 and nest
    // at 15, with the end at 25, which is what the direct run is given.
    dir.Write("hand.antsession", "antsim-session 1\n"
                                 "# first try\n"
                                 "0:stone:360,250\n"
                                 "5:count:1500\n"
                                 "0:reset\n"
                                 "0:food:300,300\n"
                                 "3:count:\\x201700\n"
                                 "18:speed:2\n"
                                 "15:cut\n"
                                 "15:nest:420,300\n"
                                 "end 25\n");
    const Outcome replayed = RunAndRead(-1, {}, {"--session", PathIn(dir, "hand.antsession")});
    const Outcome direct = RunAndRead(25, {At(0, "food:300,300"), At(3, "count: 1700"), At(15, "nest:420,300")});
    // 1700 shows by itself that the second count was the one that ran: the dropped one would have
    // led to 1500 and no count at all to 2000.
    EXPECT_EQ(replayed.Ants.size(), 1700u);
    EXPECT_EQ(replayed.Dump, direct.Dump);
    EXPECT_EQ(replayed.Landmarks, direct.Landmarks);
}

// A run from a saved state records that start, relative to the session's folder, and its session
// replays from there.
TEST_F(RunTest, SessionStartsFromTheSavedStateItNames)
{
    TTempDir dir;
    // The state and the session go into sister folders, so the path from one to the other has to
    // go up first. That tells a path relative to the session's folder from one relative to the
    // working folder.
    std::filesystem::create_directories(dir.path() / "states");
    std::filesystem::create_directories(dir.path() / "sessions");
    const QString state = PathIn(dir, "states/begin.antstate");
    const QString session = PathIn(dir, "sessions/from.antsession");
    RunAndRead(20, {At(0, "food:300,300")}, {"--save-state", state});
    // The state is at frame 20, so the action at 25 falls into the fifth frame of this run, and 15
    // ticks end it at frame 35, the number checked after the replay.
    const Outcome recorded = RunAndRead(15, {At(25, "nest:420,300")}, {"--load-state", state, "--record", session});
    EXPECT_NE(ReadFile(session.toStdString()).find("\nstart ../states/begin.antstate\n"), std::string::npos)
        << ReadFile(session.toStdString());

    const Outcome replayed = RunAndRead(-1, {}, {"--session", session, "--stats"});
    EXPECT_EQ(replayed.Dump, recorded.Dump);
    EXPECT_EQ(replayed.Landmarks, recorded.Landmarks);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(replayed.Run.Out)).object()["frame"].toInt(), 35);
}

TEST(RunSessionErrorsTest, ABadSessionStopsTheRunBeforeItStartsNamingFileAndLine)
{
    TTempDir dir;
    struct Case {
        std::string Text;
        std::string Words;
    };
    // Each session breaks a different rule: the frames of its lines must not go back, an action
    // must not lie past the end line, the pictures must be those of this run, and the start state
    // must exist.
    const Case cases[] = {
        {"antsim-session 1\n5:food:1,1\n3:nest:1,1\n", "line 3: frames out of order"},
        {"antsim-session 1\nend 10\n12:nest:1,1\n", "line 3: frame 12 is past the end"},
        {"antsim-session 1\npictures " + std::string(64, '0') + "\n", "other pictures"},
        {"antsim-session 1\nstart nowhere.antstate\n", "nowhere.antstate"},
    };
    const QString session = PathIn(dir, "bad.antsession");
    const QString record = PathIn(dir, "record.antsession");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        dir.Write("bad.antsession", c.Text);
        // The run is also asked to record, so that the missing record file afterwards shows that
        // it stopped before it had anything to write.
        const RunResult run = RunTool({"--data", DataDir(), "--session", session, "--record", record});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find(session.toStdString()), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(record.toStdString())) << "nothing ran";
    }
    dir.Write("ok.antsession", "antsim-session 1\nend 10\n");
    // This session has no second future to choose, which shows only when it is read. The exit code
    // is therefore 1, while a branch number the option does not allow, such as 3, gives 2.
    const RunResult second = RunTool({"--data", DataDir(), "--session", PathIn(dir, "ok.antsession"), "--branch", "2"});
    EXPECT_EQ(second.ExitCode, 1);
    EXPECT_NE(second.Err.find("holds one future"), std::string::npos) << second.Err;
    // The session ends at frame 10, so an action at 11 could not run. The fault is in the command
    // line, hence exit code 2 with the option named.
    const RunResult late = RunTool({"--data", DataDir(), "--session", PathIn(dir, "ok.antsession"), "--at", "11:count:5"});
    EXPECT_EQ(late.ExitCode, 2) << late.Err;
    EXPECT_NE(late.Err.find("'--at 11:count:5'"), std::string::npos) << late.Err;
    EXPECT_NE(late.Err.find("the session's end"), std::string::npos) << late.Err;
}

// A recording cut short (a full disk) ends in a line without its line feed, which may say
// something else than was meant: the runner leaves it out and says so, and runs the rest.
TEST_F(RunTest, ASessionsLastLineCutShortIsLeftOutAndSaidSo)
{
    TTempDir dir;
    // The last line has no line feed and might be the beginning of a longer number. It lies before
    // the end at 30, so a tool that took it at its word would leave 12 ants instead of 1500.
    dir.Write("cut.antsession", "antsim-session 1\n0:count:1500\nend 30\n27:count:12");
    const Outcome run = RunAndRead(-1, {}, {"--session", PathIn(dir, "cut.antsession")});
    EXPECT_EQ(run.Ants.size(), 1500u);
    EXPECT_NE(run.Run.Err.find("line 4 has no line feed"), std::string::npos) << run.Run.Err;
    EXPECT_NE(run.Run.Err.find("'27:count:12'"), std::string::npos) << run.Run.Err;
}

// --- Pictures and videos of the frames ----------------------------------------------------------

// Every K-th frame, named by the world's frame, each the picture --frame gives at that frame; and
// writing them changes nothing in the run.
TEST_F(RunTest, FramesArePicturesOfTheFramesTheyAreNamedAfter)
{
    TTempDir dir;
    const std::vector<std::string> script{At(0, "food:60,60"), At(6, "nest:500,300")};
    // Frames 0, 4 and 8 are multiples of 4 within the 10 frames. The last frame, 10, is not one
    // and gets no picture.
    const Outcome exported = RunAndRead(10, script, {"--frames", PathIn(dir, "frames"), "--every", "4"});
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "frames"))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives the names in no fixed order. Their six digits with leading zeros
    // make the sorted order the order of the frames.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000000.png", "frame-000004.png", "frame-000008.png"}));
    EXPECT_EQ(exported.Dump, RunAndRead(10, script).Dump);

    for (const int frame : {0, 8}) {
        SCOPED_TRACE(frame);
        const QString single = PathIn(dir, "single.png");
        // The run for frame 0 ends there, and the tool would refuse the nest due at frame 6 as
        // past the end. Just the food is given then.
        const std::vector<std::string> upTo = frame == 0 ? std::vector<std::string>{script[0]} : script;
        ASSERT_EQ(RunAndRead(frame, upTo, {"--frame", single}).Run.ExitCode, 0);
        char name[32];
        std::snprintf(name, sizeof name, "frames/frame-%06d.png", frame);
        // The exported picture is read from disk beside the one from --frame. Comparing dots and
        // not files leaves the two free to be encoded differently.
        ExpectSameDots(QImage(PathIn(dir, name)), QImage(single));
    }
}

// The frame count of a video as ffprobe counts it, decoding every frame, and its rate.
std::string ProbeVideo(const QString& file)
{
    QProcess probe;
    // csv=p=0 leaves out the section's name, so the output is the rate and the count with a comma
    // between them, such as "60/1,5".
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames,r_frame_rate", "-of", "csv=p=0", file});
    // The text returned on a failure equals none of the expected values, so a machine without
    // ffprobe fails the test with the reason in its message.
    if (!probe.waitForStarted() || !probe.waitForFinished(120000))
        return "ffprobe did not run (it comes with the Debian package ffmpeg)";
    return probe.readAllStandardOutput().trimmed().toStdString();
}

TEST(RunVideoTest, AVideoHoldsTheFramesAskedFor)
{
    TTempDir dir;
    struct Case {
        std::string File;
        QStringList Options;
        std::string Probed; // frame rate, frame count
    };
    // Both ends are counted: 12 ticks with every third frame give 0, 3, 6, 9 and 12, five
    // pictures, and 4 ticks give five as well. Without --fps the rate is 60 a second.
    const Case cases[] = {
        {"run.mp4", {"--ticks", "12", "--every", "3"}, "60/1,5"},
        {"run.gif", {"--ticks", "4", "--at", "2:food:300,300"}, "5"},
        {"slow.mp4", {"--ticks", "2", "--fps", "25"}, "25/1,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const QString file = PathIn(dir, c.File);
        const RunResult run = RunTool(QStringList{"--data", DataDir(), "--video", file} + c.Options);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        std::string probed = ProbeVideo(file);
        // Just the frame count after the comma is compared. If there is no comma, find gives npos,
        // which becomes 0 when 1 is added, so the whole text stays and a message from ProbeVideo
        // can still be read in the failure.
        if (c.File.ends_with(".gif"))
            probed = probed.substr(probed.find(',') + 1); // a GIF's rate is in hundredths of a second
        EXPECT_EQ(probed, c.Probed);
    }
}

// A folder holding a stand-in for ffmpeg, a shell script that runs `body` (its last argument is
// "file:" and the file to write), first on the PATH.
QProcessEnvironment WithStandInFfmpeg(const TTempDir& dir, const std::string& body)
{
    // The loop with an empty body leaves the last argument in `out`, and ${out#file:} takes the
    // prefix off it. `body` can then use "$out" as the path to write.
    dir.Write("ffmpeg", "#!/bin/sh\nfor out; do :; done\nout=${out#file:}\n" + body + "\n");
    // The script needs the right to execute, or the search along the PATH would pass over it.
    std::filesystem::permissions(dir.path() / "ffmpeg", std::filesystem::perms::owner_all);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The folder goes in front and the rest of the PATH stays, because the bodies call cat and
    // head. `dir` has to live until the tool has run, as the script lies in it.
    environment.insert("PATH", QString::fromStdString(dir.path().string()) + ":" + environment.value("PATH"));
    return environment;
}

// What reaches the encoder is every frame's picture, whole and in order, exactly as the world
// composes it in this process, with the actions applied before the frame they are due at.
TEST(RunVideoTest, TheEncoderGetsEveryComposedFrameInOrder)
{
    TTempDir dir;
    const QProcessEnvironment environment = WithStandInFfmpeg(dir, "exec cat > \"$out\"");
    const RunResult run = RunTool({"--data", DataDir(), "--ticks", "6", "--at", "0:food:300,300", "--at",
                                   "3:nest:420,300", "--video", PathIn(dir, "run.mp4")},
                                  environment);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    TWorld world;
    ASSERT_TRUE(world.Create(GeneratedDataDir().string()).IsOk());
    std::string expected;
    // Six ticks make seven pictures, the start among them. The order within a turn is the tool's:
    // actions, then the picture, then the step, and no step after the last picture.
    for (int frame = 0; frame <= 6; ++frame) {
        if (frame == 0)
            world.MouseDown(kToolFood, 300, 300);
        if (frame == 3)
            world.MouseDown(kToolNest, 420, 300);
        world.Compose();
        const QImage& picture = world.Picture();
        // The dots are added row by row, 4 bytes to a dot, which is the plain stream without
        // headers or gaps that the encoder is expected to get.
        for (int y = 0; y < picture.height(); ++y)
            expected.append(reinterpret_cast<const char*>(picture.constScanLine(y)), size_t(picture.width()) * 4);
        if (frame < 6)
            world.Step();
    }
    const std::string got = ReadFile(dir.path() / "run.mp4");
    // The sizes are compared first, since a lost or doubled picture shows there at once. The
    // contents go through EXPECT_TRUE so that a difference does not print whole pictures of binary
    // data into the log.
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the frames differ";
}

// An encoder that fails, part way through the frames or at their end: the run ends with exit code
// 1 and ffmpeg's words, the video keeps what it held, and no temporary file is left.
TEST(RunVideoTest, AFailingEncoderEndsTheRunAndLeavesTheVideoAsItWas)
{
    struct Case {
        std::string Name;
        std::string Body;
        std::string Said;
    };
    // The first script leaves after 100000 bytes, while the tool still has frames to send, so
    // writing to it fails. The second takes everything and fails at the end, where just its exit
    // code tells. Both write "broken" on their standard error, which the second message has to
    // repeat.
    const Case cases[] = {
        {"stops reading", "head -c 100000 > /dev/null; echo broken >&2; exit 1", "ffmpeg stopped taking frames"},
        {"fails at the end", "cat > /dev/null; echo broken >&2; exit 1", "ffmpeg failed (broken)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        // The video exists before the run, so that a tool which opened or emptied it early would
        // be found out.
        dir.Write("run.mp4", "kept");
        const RunResult run = RunTool({"--data", DataDir(), "--ticks", "20", "--video", PathIn(dir, "run.mp4")},
                                      WithStandInFfmpeg(dir, c.Body));
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("run.mp4"), std::string::npos) << run.Err;
        EXPECT_EQ(ReadFile(dir.path() / "run.mp4"), "kept");
        // The temporary files have ".part" in their names and lie in the output's folder. A search
        // of that folder is enough to see whether one was left.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    }
}

TEST(RunVideoTest, WithoutFfmpegTheRunStopsNamingIt)
{
    TTempDir dir;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The PATH is replaced by a folder that holds no program, so ffmpeg is not found even on a
    // machine that has it.
    environment.insert("PATH", QString::fromStdString(dir.path().string()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(ANTSIM_RUN_PATH),
                  {"--data", DataDir(), "--ticks", "100000000", "--video", PathIn(dir, "run.mp4")});
    // The run is asked for a hundred million frames. It can end within a minute just because the
    // lack of ffmpeg is noticed early and not after the frames.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_NE(err.find("needs the program 'ffmpeg', which is not installed"), std::string::npos) << err;
    EXPECT_NE(err.find("run.mp4"), std::string::npos) << err;
}

// --- Seeds --------------------------------------------------------------------------------------

TEST_F(RunTest, TheSeedStartsTheRandomSourceAndZeroIsTheDefault)
{
    // Giving the default by hand has to change nothing, so this dump must be the one of the shared
    // start, byte for byte.
    EXPECT_EQ(RunAndRead(0, {}, {"--seed", "0"}).Dump, Start().Dump);
    TTempDir dir;
    const QString result = QString::fromStdString((dir.path() / "result.csv").string());
    // 4294967295 is the largest value 32 bits hold. It would come out as -1 or be cut if it passed
    // through a signed 32-bit number on its way to the world or to the result file.
    const Outcome seeded = RunAndRead(0, {}, {"--seed", "4294967295", "--result", result});
    ASSERT_EQ(seeded.Ants.size(), Start().Ants.size());
    EXPECT_NE(seeded.Dump, Start().Dump);
    EXPECT_EQ(Split(ReadFile(result.toStdString()), '\n').at(1).substr(0, 11), "4294967295,");

    // The seed is the world's: the same seed in process starts the same ants.
    TWorld world;
    ASSERT_TRUE(world.Create(GeneratedDataDir().string(), 4294967295u).IsOk());
    EXPECT_EQ(AntsCsv(world), seeded.Dump);
}

// --- Actions ------------------------------------------------------------------------------------

TEST_F(RunTest, LandmarkToolsPlaceTheirKindAtThePoint)
{
    struct Case {
        std::string Action;
        std::string Kind;
        double MinRadius, MaxRadius;
    };
    // The stone and the nest have one radius each, so their least and greatest are equal. A heap's
    // radius may lie anywhere from 5 to 15 and is checked as a range.
    const Case cases[] = {
        {"stone:300,300", "stone", 15, 15},
        {"food:300,300", "food", 5, 15},
        {"nest:300,300", "nest", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Action);
        // With no frame to run, the landmark is seen as it was placed: frame 0 is also the end of
        // the run, and its actions still apply.
        const Outcome run = RunAndRead(0, {At(0, c.Action)});
        ASSERT_EQ(run.Marks.size(), 1u);
        EXPECT_EQ(run.Marks[0].Kind, c.Kind);
        EXPECT_EQ(run.Marks[0].X, 300);
        EXPECT_EQ(run.Marks[0].Y, 300);
        EXPECT_GE(run.Marks[0].Radius, c.MinRadius);
        EXPECT_LE(run.Marks[0].Radius, c.MaxRadius);
    }
}

TEST_F(RunTest, ActionsChangeTheLandmarksAsTheToolsDo)
{
    struct Case {
        std::string Name;
        std::vector<std::string> Actions;
        std::vector<std::string> Kinds; // landmarks left, in drawing order
    };
    // In the first case the stone lies 5 units from the point and goes with the heap on it, while
    // the nest at 600,200 is far away and stays. The next two cases use the same two actions in
    // both orders, so that a tool which sorted them by kind would fail one of the two.
    const Case cases[] = {
        {"remove takes every landmark in the cells around the point",
         {At(0, "food:300,300"), At(0, "stone:305,300"), At(0, "nest:600,200"), At(0, "remove:300,300")},
         {"nest"}},
        {"actions at one frame run in command-line order: place, then remove",
         {At(0, "food:300,300"), At(0, "remove:300,300")},
         {}},
        {"actions at one frame run in command-line order: remove, then place",
         {At(0, "remove:300,300"), At(0, "food:300,300")},
         {"food"}},
        {"an action at the frame count applies after the last frame", {At(3, "nest:300,300")}, {"nest"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Outcome run = RunAndRead(3, c.Actions);
        std::vector<std::string> kinds;
        for (const LandmarkRow& mark : run.Marks)
            kinds.push_back(mark.Kind);
        EXPECT_EQ(kinds, c.Kinds);
    }

    // A press outside the playfield margins does nothing: --at refuses one before the run, a
    // session replays it as it was recorded.
    TTempDir dir;
    // The least x allowed is 21 and the greatest y 569, so 20,300 and 300,570 are each off by one
    // and 21,21 is the corner that just counts. One stone out of three is left.
    dir.Write("edge.antsession", "antsim-session 1\n0:stone:20,300\n0:stone:300,570\n0:stone:21,21\nend 3\n");
    const Outcome replayed = RunAndRead(-1, {}, {"--session", PathIn(dir, "edge.antsession")});
    ASSERT_EQ(replayed.Run.ExitCode, 0) << replayed.Run.Err;
    ASSERT_EQ(replayed.Marks.size(), 1u);
    EXPECT_EQ(replayed.Marks[0].Kind, "stone");
    for (const char* edge : {"stone:20,300", "stone:300,570"}) {
        const RunResult refused = RunTool({"--data", DataDir(), "--ticks", "3", "--at", QString("0:") + edge});
        EXPECT_EQ(refused.ExitCode, 2) << edge;
        EXPECT_NE(refused.Err.find("is off the playfield (x from 21 to 779, y from 21 to 569)"), std::string::npos)
            << refused.Err;
    }
}

TEST_F(RunTest, CountResizesThePopulationBetweenFrames)
{
    // At count 0 the dump still has its header, which ParseAnts asks for, and no rows after it.
    // The second line sets the count after the last frame, where it has to work as well.
    EXPECT_TRUE(RunAndRead(0, {At(0, "count:0")}).Ants.empty());
    EXPECT_TRUE(RunAndRead(5, {At(5, "count:0")}).Ants.empty());

    // An ant added before frame 3 of 10 has been stepped 7 times; the first 2000, 10 times.
    const Outcome grown = RunAndRead(10, {At(3, "count:2001")});
    ASSERT_EQ(grown.Ants.size(), 2001u);
    // Steps starts at 1000000 and goes up by one with each frame here, so after 10 frames the
    // first ants are at 1000010. The ant with index 2000 joined at frame 3 and has 7 frames behind
    // it, which makes 1000007.
    EXPECT_EQ(grown.Ants[0].Steps, 1000010);
    EXPECT_EQ(grown.Ants[1999].Steps, 1000010);
    EXPECT_EQ(grown.Ants[2000].Steps, 1000007);

    const Outcome shrunk = RunAndRead(0, {At(0, "count:1500")});
    ASSERT_EQ(shrunk.Ants.size(), 1500u);
    // Fewer ants means that the last ones go: the dump of the 1500 left is the beginning of the
    // dump of all 2000, with nothing changed in it.
    EXPECT_EQ(shrunk.Dump, Start().Dump.substr(0, shrunk.Dump.size()));
}

TEST_F(RunTest, RefusedEntriesChangeNothingAndAcceptedOnesDo)
{
    struct Case {
        std::string Action;
        bool ChangesTheRun;
    };
    // The flag says whether the dump after 30 frames differs from a run without actions. An entry
    // has to have a visible effect by then to count as changing the run.
    const Case cases[] = {
        {"count:abc", false},      {"count:-1", false},     {"count:", false},
        {"speed:0", false},        {"speed:abc", false},    {"speed:1e39", false},
        {"speed:1e30", false},     {"speed:-275.5", false}, {"speed:275", true}, // no step past the playfield
        {"craziness:abc", false},  {"craziness:", false},   {"craziness:0.2", false},
        {"speed:2", true},         {"craziness:0.5", true}, {"count:1999", true},
    };
    // Refused entries come only from sessions (--at refuses them before the run): replayed, they
    // change nothing, as they changed nothing when recorded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Action);
        TTempDir dir;
        dir.Write("one.antsession", "antsim-session 1\n" + At(0, c.Action) + "\nend 30\n");
        const Outcome run = RunAndRead(-1, {}, {"--session", PathIn(dir, "one.antsession")});
        ASSERT_EQ(run.Run.ExitCode, 0) << run.Run.Err;
        // The two sides are truth values, so the test fails both when a refused entry changes
        // something and when an accepted one changes nothing.
        EXPECT_EQ(run.Dump != Thirty().Dump, c.ChangesTheRun);
    }
}

TEST_F(RunTest, ScareTurnsTheAntsAroundThePointAwayFromIt)
{
    const AntRow& first = Start().Ants.at(0);
    // The point lies 3 and 4 units from the first ant and so 5 away from it. That ant must end up
    // facing (-3/5, -4/5), which is (-0.6, -0.8). Ants start on whole units, so writing the point
    // as integers loses nothing.
    const double px = first.X + 3, py = first.Y + 4;
    const std::string point = std::to_string(int(px)) + "," + std::to_string(int(py));
    const std::vector<AntRow> ants = RunAndRead(0, {At(0, "scare:" + point)}).Ants;
    ASSERT_EQ(ants.size(), Start().Ants.size());
    int turned = 0;
    for (size_t i = 0; i < ants.size(); ++i) {
        const AntRow& before = Start().Ants[i];
        const AntRow& after = ants[i];
        // No frame has run, so the ants stand where they did and just their directions may have
        // changed. The vector from the point to the ant, divided by its length, is the direction
        // straight away from the point.
        const double ax = after.X - px, ay = after.Y - py, distance = std::hypot(ax, ay);
        if (after.Dx != before.Dx || after.Dy != before.Dy) {
            ++turned;
            EXPECT_NEAR(after.Dx, ax / distance, 1e-6);
            EXPECT_NEAR(after.Dy, ay / distance, 1e-6);
        }
        // Well inside the 7 × 7 cells (about 16 units each) every ant turns, well beyond them none.
        if (distance > 0 && distance < 30) {
            EXPECT_TRUE(after.Dx != before.Dx || after.Dy != before.Dy) << "ant " << i;
        }
        // The area is a square and not a circle, so the larger of the two offsets decides whether
        // an ant is outside it.
        if (std::max(std::abs(ax), std::abs(ay)) > 80) {
            EXPECT_TRUE(after.Dx == before.Dx && after.Dy == before.Dy) << "ant " << i;
        }
    }
    EXPECT_GT(turned, 0);
}

TEST_F(RunTest, TrackMarksTheNearestAntAndASecondPressUnmarksIt)
{
    const AntRow& first = Start().Ants.at(0);
    const std::string track = "track:" + std::to_string(int(first.X)) + "," + std::to_string(int(first.Y));
    // Gives the indices of the marked ants, so a test sees both how many there are and which.
    const auto tracked = [](const std::vector<AntRow>& ants) {
        std::vector<size_t> marked;
        for (size_t i = 0; i < ants.size(); ++i)
            if (ants[i].Tracked)
                marked.push_back(i);
        return marked;
    };

    const std::vector<AntRow> once = RunAndRead(0, {At(0, track)}).Ants;
    const std::vector<size_t> marked = tracked(once);
    // More than one ant may stand on the same unit, so the test does not ask for index 0. It asks
    // for one marked ant and then for its place.
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(once[marked[0]].X, first.X); // the ant standing on the point: nothing is nearer
    EXPECT_EQ(once[marked[0]].Y, first.Y);

    EXPECT_TRUE(tracked(RunAndRead(0, {At(0, track), At(0, track)}).Ants).empty());
    // A press marks an ant just within some reach. The corner at 60,60 lies away from the spawn
    // text, so nothing is marked there.
    EXPECT_TRUE(tracked(RunAndRead(0, {At(0, "track:60,60")}).Ants).empty()) << "no ant near that corner";
}

// --- Other outputs ------------------------------------------------------------------------------

TEST_F(RunTest, StatsIsOneJsonLineAboutTheRun)
{
    const RunResult run =
        RunTool({"--data", DataDir(), "--ticks", "7", "--at", "0:food:300,300", "--at", "0:nest:420,300", "--at",
                 "2:count:1200", "--stats"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ASSERT_FALSE(run.Out.empty());
    // The first line feed found is the last character of the output, so there is exactly one line
    // and it is complete.
    EXPECT_EQ(run.Out.find('\n'), run.Out.size() - 1) << run.Out;
    QJsonParseError error{};
    const QJsonObject stats = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.Out;
    EXPECT_EQ(stats["ticks"].toInt(), 7);
    EXPECT_EQ(stats["frame"].toInt(), 7);
    EXPECT_EQ(stats["ants"].toInt(), 1200);
    EXPECT_EQ(stats["landmarks"].toInt(), 2);
    // The amounts depend on the machine and on the run, so the test asks that they are numbers and
    // not below 0.
    for (const char* key : {"seconds", "ms_per_tick", "pickups", "deliveries"}) {
        EXPECT_TRUE(stats[key].isDouble()) << key;
        EXPECT_GE(stats[key].toDouble(), 0) << key;
    }
    // The seed the run started from, not the random source's state after it.
    EXPECT_EQ(stats["seed"].toInteger(-1), 0);
    EXPECT_FALSE(stats.contains("random_seed"));
    const RunResult five = RunTool({"--data", DataDir(), "--ticks", "3", "--seed", "5", "--stats"});
    ASSERT_EQ(five.ExitCode, 0) << five.Err;
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(five.Out)).object()["seed"].toInteger(-1), 5);
    // Seven ticks were run, so the mean has to be the seconds times 1000, divided by 7. The
    // tolerance is for values rounded when they were written.
    EXPECT_NEAR(stats["ms_per_tick"].toDouble(), stats["seconds"].toDouble() * 1000 / 7, 1e-3);
    EXPECT_FALSE(stats.contains("stop_frame")) << "only a run with --until has one";
}

// --until ends the run at the first frame whose series row (taken after that frame's actions)
// meets the condition; the series, --stats and --result agree on it.
TEST(RunUntilTest, TheRunEndsAtTheFirstFrameAtWhichTheConditionHolds)
{
    struct Case {
        std::string Until;
        QStringList Actions;
        std::string Column;                    // the series column the condition reads
        std::function<bool(long long)> Holds; // the condition on that column's value
        // A fixed number is given where the actions decide the frame. Where the ants decide it, -1
        // makes the test look for the frame in the series, so the expected value does not depend
        // on how they happen to walk.
        int64_t Expected;                      // the frame it ends at; -1: the first frame it holds, from the series
        bool Held;
    };
    const QStringList heap{"--at", "0:food:340,300", "--at", "0:nest:420,300"};
    const Case cases[] = {
        // No heap at the start-up: it holds before the first step.
        {"food_left=0", {}, "food_left", [](long long v) { return v == 0; }, 0, true},
        // Checked after the actions of its frame: the heap removed at 50 ends the run at 50.
        {"food_left<=0", {"--at", "0:food:340,300", "--at", "50:remove:340,300"}, "food_left",
         [](long long v) { return v <= 0; }, 50, true},
        {"deliveries>=5", heap, "deliveries", [](long long v) { return v >= 5; }, -1, true},
        {"deliveries>4", heap, "deliveries", [](long long v) { return v > 4; }, -1, true},
        {"carrying!=0", heap, "carrying", [](long long v) { return v != 0; }, -1, true},
        // Never held: the run goes on to --ticks.
        {"deliveries>1000000", heap, "deliveries", [](long long v) { return v > 1000000; }, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Until);
        TTempDir dir;
        const QString series = PathIn(dir, "series.csv"), result = PathIn(dir, "result.csv");
        // --every 1 puts every frame into the series. With a wider spacing the first frame at
        // which the condition holds could fall between two rows.
        const RunResult run = RunTool(QStringList{"--data", DataDir(), "--ticks", "400", "--until",
                                                  QString::fromStdString(c.Until), "--series", series, "--every", "1",
                                                  "--result", result, "--stats"} +
                                      c.Actions);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const std::vector<std::string> lines = Split(ReadFile(series.toStdString()), '\n');
        const std::vector<std::string> header = Split(lines.at(0), ',');
        // The column is found by its name. An unknown name gives the header's size, which the next
        // line refuses before a row is read with it.
        const size_t column = size_t(std::find(header.begin(), header.end(), c.Column) - header.begin());
        ASSERT_LT(column, header.size());
        int64_t first = -1;
        // Walks down the rows until the first one that meets the condition, as worked out by the
        // test's own function and not by the tool, and takes the frame from its first field. -1 is
        // left if none does.
        for (size_t i = 1; i < lines.size() && first < 0; ++i)
            if (const std::vector<std::string> row = Split(lines[i], ','); c.Holds(std::stoll(row.at(column))))
                first = std::stoll(row.at(0));
        const int64_t end = c.Expected >= 0 ? c.Expected : first;
        // When the frame comes from the series it has to be above 0: -1 would mean the condition
        // was not met in any row, and 0 that it was met before the ants did anything.
        ASSERT_GT(end, c.Expected >= 0 ? -1 : 0) << "the condition held in the series";
        // Besides giving the same frame, this makes sure that the case which must not hold has no
        // row in the whole series that meets it.
        EXPECT_EQ(first, c.Held ? end : -1);
        EXPECT_EQ(std::stoll(Split(lines.back(), ',').at(0)), end) << "the series ends with the run";
        const QJsonObject stats = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object();
        EXPECT_EQ(stats["frame"].toInteger(-1), end);
        // `ticks` stays at the 400 asked for even when the run stops earlier; the frame it got to
        // is in `frame`.
        EXPECT_EQ(stats["ticks"].toInteger(-1), 400);
        if (c.Held)
            EXPECT_EQ(stats["stop_frame"].toInteger(-1), end) << run.Out;
        else
            EXPECT_TRUE(stats.contains("stop_frame") && stats["stop_frame"].isNull()) << run.Out;
        const std::vector<std::string> resultLines = Split(ReadFile(result.toStdString()), '\n');
        ASSERT_GE(resultLines.size(), 2u);
        EXPECT_TRUE(resultLines[0].ends_with(",wall_seconds,stop_frame")) << resultLines[0];
        // The last field is taken from behind the last comma, because it is empty when the
        // condition did not hold and Split would drop it.
        const std::string stopField = resultLines[1].substr(resultLines[1].rfind(',') + 1);
        EXPECT_EQ(stopField, c.Held ? std::to_string(end) : std::string());
    }
}

// The series against the dumps written at the same frame: every count the dumps can give is
// counted again here from their rows.
TEST_F(RunTest, SeriesHasARowEveryKFramesAndEndsAsTheDumpsCount)
{
    TTempDir dir;
    const QString file = QString::fromStdString((dir.path() / "series.csv").string());
    // The count at 200 falls on a row's frame and the one at 450 on the last row's. Both show that
    // a row is taken after the actions of its frame.
    const Outcome run = RunAndRead(450, {At(0, "food:300,300"), At(0, "nest:420,300"), At(0, "food:600,200"),
                                         At(200, "count:1900"), At(450, "count:1950")},
                                   {"--series", file, "--every", "50", "--stats"});
    const std::vector<std::string> lines = Split(ReadFile(file.toStdString()), '\n');
    ASSERT_EQ(lines.size(), 1u + 10u) << "a row at frame 0 and one every 50 frames to 450";
    EXPECT_EQ(lines[0], "frame,pickups,deliveries,heaps_eaten,stops,news_passed,"
                        "ants,walking,resting,loading,carrying,heaps,food_left");
    std::vector<std::vector<long long>> rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<long long> row;
        for (const std::string& field : Split(lines[i], ','))
            row.push_back(std::stoll(field));
        ASSERT_EQ(row.size(), 13u) << lines[i];
        EXPECT_EQ(row[0], 50 * static_cast<long long>(i - 1));
        // Columns 1 to 5 are running totals, which can stay or grow. The columns from 6 on tell
        // how things stand at that frame and may go down, so they are not checked here.
        for (size_t counter = 1; counter <= 5 && !rows.empty(); ++counter) {
            EXPECT_GE(row[counter], rows.back()[counter]) << "counters never go down: " << lines[i];
        }
        rows.push_back(row);
    }
    // Row 4 is frame 4 × 50 = 200 and column 6 is the number of ants.
    EXPECT_EQ(rows[4][6], 1900) << "taken after the actions at its frame";

    const std::vector<long long>& last = rows.back();
    const QJsonObject stats = QJsonDocument::fromJson(QByteArray::fromStdString(run.Run.Out)).object();
    EXPECT_EQ(last[1], stats["pickups"].toInt());
    EXPECT_EQ(last[2], stats["deliveries"].toInt());
    EXPECT_GT(last[2], 0) << "food was carried home";
    long long walking = 0, resting = 0, loading = 0, carrying = 0;
    for (const AntRow& ant : run.Ants) {
        walking += ant.State == 0;
        resting += ant.State == 1;
        loading += ant.State == 2;
        // An ant that is loading is left out here and counted under loading. A carrying ant is
        // counted among the walking or resting ones too, so the four numbers need not add up to
        // the number of ants.
        carrying += ant.Goal == 1 && ant.State != 2;
    }
    long long heaps = 0;
    // The series gives the food left as a whole number of steps of 0.001 in radius: heaps with
    // radii 5 and 7.5 make 12500. The sum is kept in long double and rounded at the end, so that
    // the small errors of the decimal radii do not cost a step.
    long double radii = 0;
    for (const LandmarkRow& mark : run.Marks)
        if (mark.Kind == "food") {
            ++heaps;
            radii += mark.Radius;
        }
    const std::vector<long long> counted{static_cast<long long>(run.Ants.size()), walking, resting, loading,
                                         carrying, heaps, std::llround(radii / 0.001L)};
    // The seven columns from `ants` to `food_left`, in the order of the header, against the
    // numbers counted from the dump and the landmarks.
    EXPECT_EQ(std::vector<long long>(last.begin() + 6, last.end()), counted);
    EXPECT_GT(carrying, 0);
    EXPECT_EQ(last[6], 1950);
}

TEST(RunChartTest, DrawsTheChartWithoutADisplay)
{
    TTempDir dir;
    const QString file = QString::fromStdString((dir.path() / "chart.png").string());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the display variables gone and no platform chosen for it, the tool has to draw without
    // help from the environment, as it would on a server.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const RunResult run = RunTool({"--data", DataDir(), "--ticks", "400", "--every", "50", "--at", "0:food:300,300",
                                   "--at", "0:nest:420,300", "--chart", file},
                                  environment);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Qt reports a missing display or plug-in on standard error. An empty one shows that the
    // drawing did not come about in spite of such complaints.
    EXPECT_TRUE(run.Err.empty()) << run.Err;
    const QImage chart(file);
    ASSERT_FALSE(chart.isNull());
    EXPECT_EQ(chart.size(), QSize(960, 540));
    EXPECT_FALSE(chart.hasAlphaChannel());
    QSet<QRgb> colours;
    // Every third dot in both directions is enough: a blank or failed chart would show a colour or
    // two, while text and lines with smoothed edges bring many.
    for (int y = 0; y < chart.height(); y += 3)
        for (int x = 0; x < chart.width(); x += 3)
            colours.insert(chart.pixel(x, y));
    EXPECT_GT(colours.size(), 10) << "titles, axes and lines";
}

TEST_F(RunTest, FrameIsThePlayfieldWithWhatIsDrawnOnIt)
{
    TTempDir dir;
    const QString file = QString::fromStdString((dir.path() / "frame.png").string());
    // Far from the spawn text: nothing covers the heap's centre after one frame.
    const RunResult run =
        RunTool({"--data", DataDir(), "--ticks", "1", "--at", "0:food:60,60", "--frame", file});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const QImage frame(file);
    ASSERT_FALSE(frame.isNull());
    // QImageReader takes the size from the picture's header without decoding it. The frame has to
    // be as large as the background that the playfield is drawn on.
    EXPECT_EQ(frame.size(), QImageReader(DataDir() + "/nbackground.jpg").size());
    EXPECT_FALSE(frame.hasAlphaChannel());
    // The centre of the heap is white. The mask takes off the top byte, which is not part of the
    // colour.
    EXPECT_EQ(frame.pixel(60, 60) & 0xFFFFFFu, 0xFFFFFFu);

    // The start, drawn: ants are black dots on the spawn text.
    const AntRow& ant = Start().Ants.at(0);
    // Writes over the same file, so the picture of the heap has to be read and checked before this
    // point.
    ASSERT_EQ(RunTool({"--data", DataDir(), "--ticks", "0", "--frame", file}).ExitCode, 0);
    bool blackNearby = false;
    const QImage start(file);
    // The ant's dot may be drawn one to the side of the place given in the dump, so its neighbours
    // to the left and right count too.
    for (int dx = -1; dx <= 1; ++dx)
        blackNearby = blackNearby || (start.pixel(int(ant.X) + dx, int(ant.Y)) & 0xFFFFFFu) == 0;
    EXPECT_TRUE(blackNearby);
}

// --- Errors -------------------------------------------------------------------------------------

TEST(RunErrorsTest, BadArgumentsExitWith2NamingTheArgument)
{
    struct Case {
        QStringList Args;
        std::string Named;
    };
    // The files named here need not exist. Exit code 2 comes from the words of the command line,
    // so the tool has to find the mistake before it opens anything.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--ticks", "abc"}, "abc"},
        {{"--ticks", "-1"}, "-1"},
        {{"--ticks=1.5"}, "1.5"},
        {{"--dump"}, "--dump"},
        {{"--dump", "a.csv", "--dump", "b.csv"}, "--dump"},
        {{"--at", "5"}, "--at 5"},
        {{"--at", "x:stone:1,2"}, "x:stone:1,2"},
        {{"--at", "-1:stone:1,2"}, "-1:stone:1,2"},
        {{"--at", "0:fly:1,2"}, "fly"},
        {{"--at", "0:stone"}, "0:stone"},
        {{"--at", "0:stone:1"}, "0:stone:1"},
        {{"--at", "0:stone:1,2,3"}, "0:stone:1,2,3"},
        {{"--at", "0:food:a,b"}, "0:food:a,b"},
        {{"--at", "0:nest:1.5,2"}, "0:nest:1.5,2"},
        {{"--ticks", "10", "--at", "11:scare:300,300"}, "11:scare:300,300"},
        {{"--at", "1001:count:5"}, "1001:count:5"}, // past the default of 1000 frames
        {{"--session", "a.antsession", "--load-state", "b.antstate"}, "cannot be combined"},
        {{"--session", "a", "--session", "b"}, "--session"},
        {{"--branch", "2"}, "'--branch' needs '--session'"},
        {{"--session", "a.antsession", "--branch", "3"}, "--branch 3"},
        {{"--record"}, "--record"},
        {{"--every", "2"}, "'--every' needs '--frames', '--video', '--series' or '--chart'"},
        {{"--frames", "out", "--every", "0"}, "--every 0"},
        {{"--fps", "30"}, "'--fps' needs '--video'"},
        {{"--video", "a.gif", "--fps", "0"}, "--fps 0"},
        {{"--video", "a.gif", "--fps", "1001"}, "--fps 1001"},
        {{"--video", "run.avi"}, ".mp4 or .gif"},
        {{"--seed", "-1"}, "--seed -1"},
        {{"--seed", "4294967296"}, "4294967296"},
        {{"--seed", "1", "--load-state", "s.antstate"}, "--seed"},
        {{"--seed", "1", "--session", "a.antsession"}, "--seed"},
        {{"--series", "s.csv", "--every", "0"}, "--every 0"},
        {{"--chart", "c.png", "--every=x"}, "--every x"},
        {{"--series"}, "--series"},
        // Frames past the last one a run may reach: refused, never overflowing.
        {{"--ticks", "1000000000001"}, "--ticks 1000000000001"},
        {{"--ticks", "9223372036854775807"}, "from 0 to 1000000000000"},
        {{"--at", "9223372036854775807:count:5"}, "past the last frame a run may reach (1000000000000)"},
        // A stop condition: a metric the series has, an operator, a number.
        {{"--until", "food_lft=0"}, "unknown metric 'food_lft' (did you mean 'food_left'?)"},
        {{"--until", "wall_seconds>1"}, "unknown metric 'wall_seconds'"},
        {{"--until", "first_delivery_frame>1"}, "unknown metric 'first_delivery_frame'"},
        {{"--until", "deliveries"}, "--until deliveries"},
        {{"--until", ">=5"}, "no metric before the comparison"},
        {{"--until", "deliveries=>5"}, "found '>5'"},
        {{"--until", "deliveries>=5x"}, "found '5x'"},
        {{"--until", "deliveries<"}, "--until deliveries<"},
        {{"--until", "deliveries>1", "--until", "pickups>1"}, "'--until' given more than once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const RunResult run = RunTool(c.Args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
        // A mistake gets a short message and a pointer to --help. The long usage text would push
        // the reason out of sight.
        EXPECT_EQ(run.Err.find("Usage"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("antsim-run: see 'antsim-run --help' for the options\n"), std::string::npos) << run.Err;
        // Nothing goes to standard output, so a script that reads the result gets no half answer.
        EXPECT_TRUE(run.Out.empty());
    }
}

// Two outputs into one file, however the name is spelt, are a bad command line: nothing runs and
// nothing is written.
TEST(RunErrorsTest, TwoOutputsNamingOneFileExitWith2)
{
    TTempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    dir.Write("kept.csv", "kept");
    // A hard link gives one file two names without anything in the paths to show it. Just asking
    // the file system whether they are the same file finds this case.
    std::filesystem::create_hard_link(dir.path() / "kept.csv", dir.path() / "also-kept.csv");
    const auto at = [&](const std::string& name) { return QString::fromStdString((dir.path() / name).string()); };
    const QString folder = QString::fromStdString(dir.path().string());
    // The names differ by "./", a doubled slash or a way through "..", so comparing the texts is
    // not enough. In the case with no-such-folder neither file nor folder exists, and the paths
    // themselves have to be compared.
    const struct {
        QStringList Outputs;
        std::string Named;
    } cases[] = {
        {{"--dump", at("x.csv"), "--frame", at("x.csv")}, "'--dump' and '--frame'"},
        {{"--landmarks", at("x.csv"), "--spawn-mask", folder + "/./x.csv"}, "'--landmarks' and '--spawn-mask'"},
        {{"--dump", at("x.csv"), "--frame", folder + "//x.csv"}, "'--dump' and '--frame'"},
        {{"--dump", at("x.csv"), "--landmarks", folder + "/sub/../x.csv"}, "'--dump' and '--landmarks'"},
        {{"--spawn-mask", at("no-such-folder/x"), "--frame", folder + "/no-such-folder/./x"},
         "'--spawn-mask' and '--frame'"},
        {{"--dump", at("kept.csv"), "--frame", at("also-kept.csv")}, "'--dump' and '--frame'"},
        {{"--save-state", at("x.csv"), "--record", folder + "/./x.csv"}, "'--save-state' and '--record'"},
        {{"--video", at("x.gif"), "--dump", at("x.gif")}, "'--dump' and '--video'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Outputs.join(' ').toStdString());
        const RunResult run = RunTool(QStringList{"--data", DataDir(), "--ticks", "0"} + c.Outputs);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find(c.Named + " name the same file"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("see 'antsim-run --help'"), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.csv"));
        EXPECT_EQ(ReadFile(dir.path() / "kept.csv"), "kept");
    }

    // Alike names of different files are fine.
    const RunResult run = RunTool({"--data", DataDir(), "--ticks", "0", "--dump", at("x.csv"), "--frame",
                                   at("sub/x.csv")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
}

// An output that names an input (however spelt), a picture the start-up reads, or a picture of
// the frames folder is a bad command line: nothing runs, and the input stays as it was.
TEST(RunErrorsTest, OutputsNeverWriteOverInputs)
{
    TTempDir dir;
    // The pictures are copied into the scratch folder because the cases name them as outputs. If
    // one were written after all, the copy would suffer and not the set the other tests use.
    for (const char* picture : {"nbackground.jpg", "nbackgroundDark.jpg", "piedra01.bmp", "piedra02.bmp"})
        dir.CopyGenerated(picture);
    const QString data = QString::fromStdString(dir.path().string());
    ASSERT_EQ(RunTool({"--data", data, "--ticks", "5", "--save-state", PathIn(dir, "s.antstate"), "--record",
                       PathIn(dir, "s.antsession")})
                  .ExitCode,
              0);
    // Here the saved state is an input that the command line does not name: it is found just by
    // reading the session, and its path counts from the session's folder.
    dir.Write("from-state.antsession", "antsim-session 1\nstart s.antstate\nend 8\n");
    std::filesystem::create_directory(dir.path() / "frames");
    const struct {
        QStringList Args;
        std::string Words;
    } cases[] = {
        {{"--session", PathIn(dir, "s.antsession"), "--record", PathIn(dir, "./s.antsession")},
         "option '--record' names the same file as option '--session'"},
        {{"--session", PathIn(dir, "s.antsession"), "--dump", PathIn(dir, "frames/../s.antsession")},
         "option '--dump' names the same file as option '--session'"},
        {{"--load-state", PathIn(dir, "s.antstate"), "--save-state", PathIn(dir, "s.antstate")},
         "option '--save-state' names the same file as option '--load-state'"},
        {{"--session", PathIn(dir, "from-state.antsession"), "--save-state", PathIn(dir, "s.antstate")},
         "names the same file as the saved state the session starts from"},
        {{"--dump", PathIn(dir, "nbackground.jpg")}, "names the same file as a picture of '--data'"},
        {{"--chart", PathIn(dir, "piedra02.bmp")}, "names the same file as a picture of '--data'"},
        {{"--frames", PathIn(dir, "frames"), "--dump", PathIn(dir, "frames/frame-000000.png")},
         "names a picture of the '--frames' folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        // Taken anew for each case, so a change is reported with the command line that made it.
        // Just the plain files directly in the folder are kept; the frames folder is checked by
        // itself below.
        std::map<std::string, std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.is_regular_file())
                before[entry.path().string()] = ReadFile(entry.path());
        const RunResult run = RunTool(QStringList{"--data", data, "--ticks", "3"} + c.Args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
        for (const auto& [path, bytes] : before)
            EXPECT_TRUE(ReadFile(path) == bytes) << path << " changed";
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "frames"));
    }
}

// Every output is written under a temporary name and renamed into place once complete: a run
// that fails or is ended by a signal keeps what the outputs held before, and leaves no temporary
// file behind. Named
// pipes are refused at once, never opened (their writer would wait for a reader for ever).
TEST(RunErrorsTest, OutputsAreWrittenWholeOrNotAtAll)
{
    TTempDir dir;
    dir.Write("ants.csv", "kept");
    dir.Write("state.antstate", "kept");
    QProcessEnvironment withoutFfmpeg = QProcessEnvironment::systemEnvironment();
    // The PATH leads to the scratch folder alone, where there is no ffmpeg. The run fails because
    // of the video, and the test looks at what became of its two other outputs.
    withoutFfmpeg.insert("PATH", QString::fromStdString(dir.path().string()));
    const RunResult failed = RunTool({"--data", DataDir(), "--ticks", "3", "--dump", PathIn(dir, "ants.csv"),
                                      "--save-state", PathIn(dir, "state.antstate"), "--video", PathIn(dir, "run.mp4")},
                                     withoutFfmpeg);
    EXPECT_EQ(failed.ExitCode, 1) << failed.Err;
    EXPECT_EQ(ReadFile(dir.path() / "ants.csv"), "kept");
    EXPECT_EQ(ReadFile(dir.path() / "state.antstate"), "kept");

    const RunResult done = RunTool({"--data", DataDir(), "--ticks", "3", "--dump", PathIn(dir, "ants.csv"),
                                    "--frames", PathIn(dir, "frames")});
    EXPECT_EQ(done.ExitCode, 0) << done.Err;
    EXPECT_NE(ReadFile(dir.path() / "ants.csv"), "kept");
    // Lists the whole tree, folders too, so a temporary file left at any depth would show up as an
    // extra name. state.antstate is the one written by the test at the start.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        names.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ants.csv", "frames", "frames/frame-000000.png", "frames/frame-000001.png",
                                               "frames/frame-000002.png", "frames/frame-000003.png", "state.antstate"}));

    // Ended by SIGTERM in the middle: the outputs as they were, and no temporary file left.
    QProcess killed;
    // The frame count is far more than can run during the test, so the signal finds the run
    // unfinished.
    killed.start(QString::fromUtf8(ANTSIM_RUN_PATH), {"--data", DataDir(), "--ticks", "100000000", "--dump",
                                                      PathIn(dir, "ants.csv"), "--frames", PathIn(dir, "more")});
    const std::string before = ReadFile(dir.path() / "ants.csv");
    // Waits until the fourth picture is in place, which proves that frames are being written.
    // waitForFinished(50) serves as the pause, up to 600 times or about 30 seconds, and ends
    // sooner if the tool exits.
    for (int i = 0; i < 600 && !std::filesystem::exists(dir.path() / "more" / "frame-000003.png"); ++i)
        killed.waitForFinished(50);
    // On Unix this sends SIGTERM, which a program can handle, so the tool has the chance to remove
    // its temporary files. kill() would not give it one.
    killed.terminate();
    ASSERT_TRUE(killed.waitForFinished(60000));
    EXPECT_EQ(ReadFile(dir.path() / "ants.csv"), before);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();

    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    for (const char* option : {"--dump", "--record", "--save-state", "--result"}) {
        SCOPED_TRACE(option);
        const RunResult run = RunTool({"--data", DataDir(), "--ticks", "3", option, PathIn(dir, "pipe")});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find("not a plain file"), std::string::npos) << run.Err;
    }
}

// --- Outputs: through links, never over what they must keep -------------------------------------


// A disk with no room left, as the tool sees it: no file of its may grow.
void FullDisk(QProcess& process)
{
    // The function runs in the child between fork and exec. The limit and the ignored signal both
    // stay in force across exec, so they bind the tool and leave the test's own process alone.
    process.setChildProcessModifier([] {
        // A write past the limit sends SIGXFSZ, which ends a program by default. Ignored, it lets
        // the write fail with EFBIG, whose text is the "File too large" the cases look for.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit none{};
        ::getrlimit(RLIMIT_FSIZE, &none);
        // Just the soft limit is lowered. It holds for files and not for pipes, so the tool can
        // still write its message to standard error.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    });
}

// Every plain file under `dir` (links not followed) with its bytes.
std::map<std::string, std::string> PlainFiles(const std::filesystem::path& dir)
{
    // The keys are paths relative to `dir`. Two of these maps are equal when no file was added,
    // removed or changed, so one comparison covers all three.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (!entry.is_symlink() && entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), dir).string()] = ReadFile(entry.path());
    return files;
}

// A run that fails, for whatever reason, leaves every file there was byte for byte, and no part
// file: a full disk, a missing encoder, an output that would land on an input.
TEST(RunOutputsTest, AFailedRunLeavesEveryFileAsItWas)
{
    TTempDir dir;
    ASSERT_EQ(RunTool({"--data", DataDir(), "--ticks", "5", "--save-state", PathIn(dir, "s.antstate"), "--record",
                       PathIn(dir, "s.antsession")})
                  .ExitCode,
              0);
    dir.Write("ants.csv", "kept");
    dir.Write("r.antsession", "antsim-session 1\nend 30\n0:reset\n");
    std::filesystem::create_directory(dir.path() / "fr");
    // Inputs are put under the names that --frames gives its pictures, and the link made below
    // leads from such a name to the saved state. Writing the frames would then destroy the very
    // input of the run, directly or through the link.
    std::filesystem::copy_file(dir.path() / "s.antsession", dir.path() / "fr" / "frame-000000.png");
    std::filesystem::copy_file(dir.path() / "s.antstate", dir.path() / "fr" / "frame-000001.png");
    dir.Write("fr/frame-000002.png", "kept");
    std::filesystem::create_symlink("../s.antstate", dir.path() / "fr" / "frame-000003.png");
    const auto none = [](QProcess&) {};
    const auto withoutFfmpeg = [&](QProcess& process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The folder `fr` holds no program, so neither ffmpeg nor anything else is found on this
        // PATH.
        environment.insert("PATH", PathIn(dir, "fr"));
        process.setProcessEnvironment(environment);
    };
    const struct {
        const char* What;
        QStringList Args;
        // What is done to the process before it starts: FullDisk, a PATH without ffmpeg, or
        // nothing.
        std::function<void(QProcess&)> Prepare;
        int ExitCode;
        std::string Words;
    } cases[] = {
        {"full disk", {"--dump", PathIn(dir, "ants.csv")}, FullDisk, 1, "File too large"},
        {"full disk", {"--save-state", PathIn(dir, "s.antstate")}, FullDisk, 1, "File too large"},
        {"full disk", {"--record", PathIn(dir, "r.antsession")}, FullDisk, 1, "File too large"},
        {"full disk", {"--frames", PathIn(dir, "fr")}, FullDisk, 1, "File too large"},
        {"no ffmpeg", {"--record", PathIn(dir, "r.antsession"), "--video", PathIn(dir, "v.mp4")}, withoutFfmpeg, 1,
         "ffmpeg"},
        {"onto an input", {"--frames", PathIn(dir, "fr"), "--session", PathIn(dir, "fr/frame-000000.png")}, none, 2,
         "names a picture of the '--frames' folder"},
        {"onto an input", {"--frames", PathIn(dir, "fr"), "--load-state", PathIn(dir, "fr/frame-000001.png")}, none, 2,
         "names a picture of the '--frames' folder"},
        {"onto an input", {"--frames", PathIn(dir, "fr"), "--record", PathIn(dir, "fr/frame-000002.png")}, none, 2,
         "names a picture of the '--frames' folder"},
        {"onto an input", {"--frames", PathIn(dir, "fr"), "--load-state", PathIn(dir, "s.antstate")}, none, 2,
         "leads to option '--load-state'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.What) + ": " + c.Args.join(' ').toStdString());
        // The snapshot is taken after the test's files are all in place and once per case, so the
        // comparison after the run sees just what this run did.
        const std::map<std::string, std::string> before = PlainFiles(dir.path());
        const RunResult run = RunPrepared(QStringList{"--data", DataDir(), "--ticks", "3"} + c.Args, c.Prepare);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
        EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
        EXPECT_TRUE(PlainFiles(dir.path()) == before) << "a file changed, or one was added";
    }
}

// An output that is a symbolic link is written through: the file at its end gets the bytes (the
// part file lies beside it) and the link stays a link. Refused, exit 1, when its end is not a
// plain file nor a new name in a folder that is there.
TEST(RunOutputsTest, LinksAreWrittenThroughOrRefused)
{
    TTempDir reference;
    ASSERT_EQ(RunTool({"--data", DataDir(), "--ticks", "3", "--dump", PathIn(reference, "ants.csv")}).ExitCode, 0);
    // The bytes the run gives when it writes to a plain name. Each case that is written through a
    // link has to leave exactly these at the link's end.
    const std::string dump = ReadFile(reference.path() / "ants.csv");
    ASSERT_FALSE(dump.empty());
    // Tells whether the tool's standard output is a pipe to the test or a file. /proc/self/fd/1
    // leads to whatever it is, so the same link is accepted in one case and refused in the other.
    enum class TOut { Pipe, File };
    const struct {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Links; // name, what it holds; the first is the output
        TOut Standard;
        std::string Written; // where the bytes land; empty: refused
        std::string Words;
    } cases[] = {
        {"to a file", {{"out.csv", "target.csv"}}, TOut::Pipe, "target.csv", ""},
        {"to a file in another folder", {{"out.csv", "other/target.csv"}}, TOut::Pipe, "other/target.csv", ""},
        {"to a link to a file", {{"out.csv", "link.csv"}, {"link.csv", "other/target.csv"}}, TOut::Pipe,
         "other/target.csv", ""},
        {"to /proc/self/fd/1 on a file", {{"out.csv", "/proc/self/fd/1"}}, TOut::File, "stdout.txt", ""},
        {"to /proc/self/fd/1 on a pipe", {{"out.csv", "/proc/self/fd/1"}}, TOut::Pipe, "", "not a plain file"},
        {"to /dev/stdout on a pipe", {{"out.csv", "/dev/stdout"}}, TOut::Pipe, "", "not a plain file"},
        {"to /dev/null", {{"out.csv", "/dev/null"}}, TOut::Pipe, "", "not a plain file"},
        {"to a folder", {{"out.csv", "other"}}, TOut::Pipe, "", "it is a folder"},
        {"dangling, in a folder that is there", {{"out.csv", "other/new.csv"}}, TOut::Pipe, "other/new.csv", ""},
        {"dangling, in a folder that is not there", {{"out.csv", "missing/new.csv"}}, TOut::Pipe, "", "missing/new.csv"},
        {"a loop", {{"out.csv", "loop.csv"}, {"loop.csv", "out.csv"}}, TOut::Pipe, "", "loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir dir;
        std::filesystem::create_directory(dir.path() / "other");
        dir.Write("target.csv", "old");
        dir.Write("other/target.csv", "old");
        dir.Write("stdout.txt", "old");
        for (const auto& [name, target] : c.Links)
            std::filesystem::create_symlink(target, dir.path() / name);
        // Taken once the links are there. PlainFiles leaves links out, so it holds the three old
        // files and nothing else.
        const std::map<std::string, std::string> before = PlainFiles(dir.path());
        const RunResult run = RunPrepared({"--data", DataDir(), "--ticks", "3", "--dump", PathIn(dir, "out.csv")},
                                          [&](QProcess& process) {
                                              if (c.Standard == TOut::File)
                                                  process.setStandardOutputFile(PathIn(dir, "stdout.txt"));
                                          });
        EXPECT_EQ(run.ExitCode, c.Written.empty() ? 1 : 0) << run.Err;
        EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
        std::map<std::string, std::string> expected = before;
        // Replaces the old text of the target, or adds a new entry when the link dangled. The
        // comparison then also fails if another file changed or a part file stayed.
        if (!c.Written.empty())
            expected[c.Written] = dump;
        EXPECT_TRUE(PlainFiles(dir.path()) == expected) << "a file other than the link's end changed, or a part file is left";
        for (const auto& [name, target] : c.Links) {
            const bool link = std::filesystem::is_symlink(dir.path() / name);
            EXPECT_TRUE(link) << name << " is no longer a link";
            // read_symlink throws when the path is no link, so it is called only once the check
            // before it has passed.
            if (link) {
                EXPECT_EQ(std::filesystem::read_symlink(dir.path() / name).string(), target);
            }
        }
    }
    // Writing under a temporary name and renaming could put a plain file in the place of the
    // device. It has to be a character device still.
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// The part file's name fits whatever name the output has: any name the system takes is written.
TEST(RunOutputsTest, AnyNameTheSystemTakesIsWritten)
{
    TTempDir dir;
    // 255 bytes is the longest file name on the usual Linux file systems. A part file named after
    // the output with something added would not fit at that length, and hardly at 245, so its name
    // must not grow with the output's.
    for (const size_t length : {size_t(245), size_t(255)}) {
        SCOPED_TRACE(length);
        // The ending ".csv" takes 4 of the characters, so the whole name has exactly `length`.
        const std::string name = std::string(length - 4, 'a') + ".csv";
        const RunResult run = RunTool({"--data", DataDir(), "--ticks", "1", "--dump", PathIn(dir, name)});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / name));
    }
    // One more than the system takes. The refusal has to come as the system's own error with exit
    // code 1.
    const RunResult tooLong =
        RunTool({"--data", DataDir(), "--ticks", "1", "--dump", PathIn(dir, std::string(256, 'a'))});
    EXPECT_EQ(tooLong.ExitCode, 1);
    EXPECT_NE(tooLong.Err.find("File name too long"), std::string::npos) << tooLong.Err;
}

// A writer killed outright (nothing could remove its part file) leaves nothing while its part file
// has no name; a named one (the video's, which ffmpeg writes by name) goes with the next named part
// file made in its folder. One whose writer still runs stays, and so does every other file.
TEST(RunOutputsTest, PartFilesOfWritersThatAreGoneAreRemoved)
{
    // A child that ends at once and is waited for gives a process number that belonged to a real
    // process and now belongs to none. It stands for a writer that is gone.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    TTempDir tools;
    const QProcessEnvironment environment = WithStandInFfmpeg(tools, "exec cat > \"$out\"");
    TTempDir dir;
    // The number in a part file's name is that of the process writing it. The tool can tell by it
    // whether the writer is still there.
    const std::string stale = ".antsim.part-" + std::to_string(child) + "-a1b2c3";
    // Carries the number of this test, which runs while the tool does, so the file has to be taken
    // for one in use and left alone.
    const std::string live = ".antsim.part-" + std::to_string(::getpid()) + "-a1b2c3";
    for (const std::string& name : {stale, stale + ".mp4", live, std::string(".notes.part-1-a1b2c3")})
        dir.Write(name, "part");
    // The video is what brings the cleaning about, because its part file has a name. The dump
    // alone would not be enough.
    const RunResult run = RunTool(
        {"--data", DataDir(), "--ticks", "1", "--dump", PathIn(dir, "ants.csv"), "--video", PathIn(dir, "run.mp4")},
        environment);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    // Both stale files are gone, the one ending in .mp4 too. The file beginning with .notes looks
    // alike but belongs to something else, so it stays, as does the live one.
    EXPECT_EQ(names, (std::set<std::string>{"ants.csv", "run.mp4", live, ".notes.part-1-a1b2c3"}));
}

// A run from a saved state must end within the last frame a run may reach: frames that would
// overflow are refused with the frame the state is at, never as a negative number.
TEST(RunErrorsTest, TicksPastTheLastFrameFromASavedStateExitWith2)
{
    TTempDir dir;
    const QString state = PathIn(dir, "s.antstate");
    ASSERT_EQ(RunTool({"--data", DataDir(), "--ticks", "5", "--save-state", state}).ExitCode, 0);
    // The state is at frame 5. Even the smallest of these, 999999999999, would end at
    // 1000000000004, past the limit of 1000000000000. The largest is the greatest signed 64-bit
    // number, and adding 5 to it would overflow if the sum were made before the check.
    for (const QString& ticks : {QString("9223372036854775807"), QString("999999999999"), QString("1000000000000")}) {
        SCOPED_TRACE(ticks.toStdString());
        const RunResult run = RunTool({"--data", DataDir(), "--load-state", state, "--ticks", ticks});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find("1000000000000"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("the last frame a run may reach"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find("(-"), std::string::npos) << run.Err;
    }
}

TEST(RunErrorsTest, HelpPrintsTheUsageAndSucceeds)
{
    // --help wins over the bad --ticks before it, so someone who is stuck on an option gets the
    // help and not another error.
    const RunResult run = RunTool({"--ticks", "abc", "--help"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out.rfind("Usage: antsim-run", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("--at T:ACTION"), std::string::npos);
    EXPECT_TRUE(run.Err.empty());
}

TEST(RunErrorsTest, StartUpFailuresExitWith1NamingTheFile)
{
    TTempDir withoutPlayfield;
    withoutPlayfield.CopyGenerated("piedra01.bmp");
    withoutPlayfield.CopyGenerated("nbackgroundDark.jpg");
    struct Case {
        QString Dir;
        std::string Named;
    };
    // In a folder that does not exist the first picture looked for is piedra01.bmp, so that is the
    // one named. The second folder has it and the dark background, so there the message has to
    // name nbackground.jpg.
    const Case cases[] = {
        {QString::fromStdString((withoutPlayfield.path() / "no-such-folder").string()), "piedra01.bmp"},
        {QString::fromStdString(withoutPlayfield.path().string()), "nbackground.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Named);
        const RunResult run = RunTool({"--data", c.Dir, "--ticks", "1"});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
    }
}

// Without --data: a working folder with none of the pictures takes the set beside the program and
// says so once; one with some of them is used, and the missing picture named.
TEST(RunErrorsTest, WithoutDataTheWorkingFolderIsUsedUnlessItHasNoneOfThePictures)
{
    // A run with its own working folder, which is all that differs from RunTool. It leaves
    // ExitCode at -1 when the tool does not start, hangs or is ended by a signal.
    const auto runIn = [](const TTempDir& folder) {
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        process.start(QString::fromUtf8(ANTSIM_RUN_PATH), {"--ticks", "1"});
        RunResult result;
        if (process.waitForStarted() && process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit)
            result.ExitCode = process.exitCode();
        result.Err = process.readAllStandardError().toStdString();
        return result;
    };
    TTempDir empty;
    const RunResult installed = runIn(empty);
    EXPECT_EQ(installed.ExitCode, 0) << installed.Err;
    const std::string note = "antsim-run: the pictures come from \"";
    ASSERT_NE(installed.Err.find(note), std::string::npos) << installed.Err;
    // The first and the last place where the note is found are the same, so it appears once.
    EXPECT_EQ(installed.Err.find(note), installed.Err.rfind(note)) << "said once: " << installed.Err;

    // Two of the pictures are here, so the folder counts as meant for them. Taking the installed
    // set instead would hide that one is missing, so the run has to stop and must not print the
    // note.
    TTempDir mixed;
    mixed.CopyGenerated("nbackgroundDark.jpg");
    mixed.CopyGenerated("piedra01.bmp");
    const RunResult refused = runIn(mixed);
    EXPECT_EQ(refused.ExitCode, 1) << refused.Err;
    EXPECT_NE(refused.Err.find("nbackground.jpg"), std::string::npos) << refused.Err;
    EXPECT_EQ(refused.Err.find(note), std::string::npos) << refused.Err;
}

TEST(RunErrorsTest, UnwritableOutputExitsWith1BeforeRunning)
{
    TTempDir dir;
    const std::string missing = (dir.path() / "no-such-folder" / "out").string();
    for (const char* option : {"--dump", "--landmarks", "--spawn-mask", "--frame", "--result", "--series", "--chart"}) {
        SCOPED_TRACE(option);
        const RunResult run =
            RunTool({"--data", DataDir(), "--ticks", "100000000", option, QString::fromStdString(missing)});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find(missing), std::string::npos) << run.Err;
    }
}

// --- Progress on a terminal ---------------------------------------------------------------------

// Runs the tool with its standard error on a pseudo-terminal and returns what appeared there.
std::string RunOnTerminal(const std::vector<std::string>& args, int& exitCode)
{
    // The tool's progress line is meant for a terminal, and the pipe QProcess gives it is none.
    // openpty makes a pair of ends: the tool writes to the slave as to a terminal, and the test
    // reads it from the master. If there is no pair, exitCode is left as the caller set it.
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The child has no use for the reading end. Closing it there leaves the test as its only
    // holder.
    posix_spawn_file_actions_addclose(&actions, master);
    std::vector<std::string> all{ANTSIM_RUN_PATH};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of `all`, which must not change or go until posix_spawn
    // has returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, ANTSIM_RUN_PATH, &actions, nullptr, argv.data(), environ);
    // The spawned tool has its own copy of the slave by now. The test closes its copy before
    // reading, because as long as it held one the read on the master would wait on after the tool
    // has ended.
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    std::string seen;
    if (spawned == 0) {
        char buffer[4096];
        for (;;) {
            // Reading goes on while the tool runs, so it cannot stall on a full terminal buffer. A
            // read broken off by a signal (EINTR) is tried again; any other failure ends the loop.
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                seen.append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR)
                break; // EIO once the program has closed its side
        }
        // Called after the terminal has closed, so the wait is short. It also collects the child,
        // which would otherwise stay behind as a zombie.
        int status = 0;
        ::waitpid(pid, &status, 0);
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(master);
    return seen;
}

TEST(RunProgressTest, ALongRunShowsProgressOnATerminalAndClearsIt)
{
    // The line comes once the frames have run for a second, and how many frames take that long
    // depends on the machine and on how busy it is: lengthen the run until the line is there. (Not
    // until the run takes long: a slow start alone can do that, before a single frame has run.)
    std::string seen;
    int exitCode = -1;
    std::string ticks;
    // The tries are 500, 2000, 8000, 32000, 128000 and 512000 frames. Growing fourfold reaches a
    // long enough run in few tries, and the upper bound ends the test on a tool that shows no
    // progress at all.
    for (int frames = 500; frames <= 512000; frames *= 4) {
        ticks = std::to_string(frames);
        seen = RunOnTerminal({"--data", GeneratedDataDir().string(), "--ticks", ticks}, exitCode);
        ASSERT_EQ(exitCode, 0) << seen;
        if (seen.find("frames/s") != std::string::npos)
            break;
        EXPECT_EQ(seen, "") << "a short run writes nothing on the terminal";
    }
    // The line has to name the total of the run it belongs to, so `ticks` is kept from the try
    // that ended the loop.
    EXPECT_NE(seen.find("of " + ticks + " ("), std::string::npos) << seen;
    EXPECT_NE(seen.find("frames/s"), std::string::npos) << seen;
    // A carriage return goes to the start of the line, and the escape sequence ESC [K erases from
    // there to its end. The shell's prompt then finds an empty line.
    const std::string clear = "\r\033[K";
    // The size is checked first, because the subtraction below would wrap round to a huge position
    // for a shorter text.
    ASSERT_GE(seen.size(), clear.size());
    EXPECT_EQ(seen.substr(seen.size() - clear.size()), clear) << "the line is cleared at the end";
}

// The long pinned scenario is in determinism_test.cpp, reached on every path there is.

} // namespace
