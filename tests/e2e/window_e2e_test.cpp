// End to end: the real program on a virtual X display, driven with xdotool like a user, watched
// through screenshots of the whole screen.
//
// The binary restarts itself under `xvfb-run` when that is installed; without it (or without
// xauth, xdotool or ImageMagick's `import`) every test is skipped.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>
#include "tests/e2e/x11_close.h"
#include <array>
#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace antsim;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kUnderXvfb = "ANTSIM_E2E_UNDER_XVFB";
constexpr const char* kScreen = "-screen 0 1280x1024x24";
// The captions as regular expressions for `xdotool search --name`.
constexpr const char* kMainWindowName = " - antsim - 2026$";
constexpr const char* kTitleName = "^شبيه سازي مورچه - antsim$";
constexpr const char* kCaption = "شبيه سازي رفتار مورچه ها - antsim - 2026";
constexpr int kCommandSeconds = 20;

// The window as laid out for the 800 × 600 playfield picture.
constexpr int kPlayWidth = 800;
constexpr int kPlayHeight = 600;
constexpr int kPanelLeft = 810;
// Centre of item i of the tool selector, and of the count field, in client coordinates.
int ToolItemX() { return kPanelLeft + 16 + 8 + 100; }
int ToolItemY(int i) { return 12 + 16 + 19 * i + 9; }
constexpr int kCountFieldX = kPanelLeft + 16 + 118 + 20;
constexpr int kCountFieldY = 144 + 14 + 11;

bool OnPath(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct CommandResult {
    int status = -1;
    std::string out;
};

// Runs a shell command with a time limit; stdout and stderr together.
CommandResult Run(const std::string& command, int seconds = kCommandSeconds)
{
    CommandResult result;
    const std::string limited = "timeout " + std::to_string(seconds) + " sh -c '" + command + "' 2>&1";
    FILE* pipe = ::popen(limited.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 512> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// `xdotool ARGS`, expecting success; returns its output without the final newline.
std::string XDo(const std::string& args, int seconds = kCommandSeconds)
{
    const CommandResult r = Run("xdotool " + args, seconds);
    EXPECT_EQ(r.status, 0) << "xdotool " << args << "\n" << r.out;
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The first window whose name matches `pattern`, waiting for it to be mapped; empty on timeout.
std::string FindWindow(const std::string& pattern, int seconds = kCommandSeconds)
{
    const CommandResult r = Run("xdotool search --sync --onlyvisible --name \"" + pattern + "\"", seconds);
    if (r.status != 0)
        return {};
    return r.out.substr(0, r.out.find('\n'));
}

bool WindowShown(const std::string& pattern)
{
    return Run("xdotool search --onlyvisible --name \"" + pattern + "\"").status == 0;
}

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

Geometry WindowGeometry(const std::string& wid)
{
    Geometry g;
    std::istringstream lines(XDo("getwindowgeometry --shell " + wid));
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            g.x = value;
        else if (key == "Y")
            g.y = value;
        else if (key == "WIDTH")
            g.width = value;
        else if (key == "HEIGHT")
            g.height = value;
    }
    return g;
}

// The program, started in a working directory with `args`; killed if a test ends before it exits.
// Its settings live beside its log (in "config"), never in the user's folder.
class Program {
public:
    Program(const fs::path& workDir, const fs::path& log, std::vector<std::string> args = {})
    {
        const std::string settings = (log.parent_path() / "config").string();
        std::vector<char*> argv{const_cast<char*>(ANTSIM_PATH)};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(workDir.c_str()) != 0)
                ::_exit(126);
            std::FILE* out = std::fopen(log.c_str(), "w");
            if (out) {
                ::dup2(::fileno(out), 1);
                ::dup2(::fileno(out), 2);
            }
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
            ::execv(ANTSIM_PATH, argv.data());
            ::_exit(127);
        }
    }
    ~Program()
    {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Sends `signal` to the program.
    void Signal(int signal) const
    {
        if (pid_ > 0)
            ::kill(pid_, signal);
    }

    bool Running()
    {
        Poll();
        return pid_ > 0 && !status_;
    }
    // The exit status once the program has ended by itself within `limit`; nothing otherwise.
    std::optional<int> WaitExit(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!status_ && std::chrono::steady_clock::now() < end) {
            Poll();
            std::this_thread::sleep_for(50ms);
        }
        return status_;
    }

private:
    void Poll()
    {
        int raw = 0;
        if (pid_ > 0 && !status_ && ::waitpid(pid_, &raw, WNOHANG) == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A fresh folder for one test's pictures, logs and screenshots.
class Scratch {
public:
    Scratch()
    {
        path_ = fs::temp_directory_path() / ("antsim-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(count_++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!::testing::Test::HasFailure())
            fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    static inline int count_ = 0;
    fs::path path_;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The client area of the window at `g`, from a screenshot of the whole screen.
QImage Screenshot(const fs::path& file, const Geometry& g)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const CommandResult r = Run("import -window root png:" + file.string());
        QImage screen;
        if (r.status == 0 && screen.load(QString::fromStdString(file.string())))
            return screen.copy(g.x, g.y, g.width, g.height).convertToFormat(QImage::Format_RGB32);
        std::this_thread::sleep_for(200ms);
    }
    ADD_FAILURE() << "no screenshot";
    return {};
}

// Asks `ready` again until it holds or `limit` has passed; whether it held.
template <class Ready>
bool Eventually(Ready ready, std::chrono::milliseconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Screenshots of the client area at `g` until one shows what `shows` looks for, or `limit` has
// passed; the last one taken either way, so that the caller's checks say what is missing.
template <class Shows>
QImage ShotWhen(const fs::path& file, const Geometry& g, Shows shows, std::chrono::milliseconds limit = 20s)
{
    QImage shot;
    Eventually([&] {
        shot = Screenshot(file, g);
        return !shot.isNull() && shows(shot);
    }, limit);
    return shot;
}

// The same for the whole window `wid`, its place read again for every screenshot: a window that
// grows meanwhile (a dock opening) is taken whole, not as it stood when the wait began.
template <class Shows>
QImage ShotWhen(const fs::path& file, const std::string& wid, Shows shows, std::chrono::milliseconds limit = 20s)
{
    QImage shot;
    Eventually([&] {
        shot = Screenshot(file, WindowGeometry(wid));
        return !shot.isNull() && shows(shot);
    }, limit);
    return shot;
}

// A screenshot of the client area at `g` once two in a row are the same dot for dot: nothing is
// moving on it any more.
QImage StillShot(const fs::path& file, const Geometry& g)
{
    QImage last = Screenshot(file, g);
    return ShotWhen(file, g, [&](const QImage& shot) {
        const bool same = shot == last;
        last = shot;
        return same;
    });
}

int Luma(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

// The brightness of every dot of `image`, row by row.
std::vector<uint8_t> Lumas(const QImage& image)
{
    std::vector<uint8_t> out(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out[size_t(y) * size_t(image.width()) + size_t(x)] = uint8_t(Luma(image.pixel(x, y)));
    return out;
}

// Dots of the playfield much darker than the picture beneath: ants and their trails.
std::vector<bool> DarkDots(const QImage& shot, const QImage& picture)
{
    std::vector<bool> dark(size_t(kPlayWidth) * kPlayHeight);
    for (int y = 0; y < kPlayHeight; ++y)
        for (int x = 0; x < kPlayWidth; ++x)
            dark[size_t(y) * kPlayWidth + x] =
                Luma(shot.pixel(x, y)) < 110 && Luma(shot.pixel(x, y)) + 40 < Luma(picture.pixel(x, y));
    return dark;
}

int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Where the form's top edge lies in a screenshot of the whole window: the row from which the
// playfield picture matches best (ants cover little of it); the tool bar is above it. The
// playfield lies at the window's left edge in Persian, further right in English: both are
// searched, coarsely first, then dot by dot around the best place. With the mean difference in
// brightness there, which stays small once the playfield is drawn.
struct FormMatch {
    int Left = 0, Top = 0;
    long MeanDifference = std::numeric_limits<long>::max();
};

FormMatch MatchForm(const QImage& window, const QImage& picture)
{
    if (window.width() < kPlayWidth || window.height() < kPlayHeight)
        return {};
    const std::vector<uint8_t> shown = Lumas(window), wanted = Lumas(picture);
    const auto score = [&](int left, int top, int stride, long limit) {
        long sum = 0;
        for (int y = 0; y < kPlayHeight && sum < limit; y += stride)
            for (int x = 0; x < kPlayWidth; x += stride)
                sum += std::abs(int(shown[size_t(top + y) * size_t(window.width()) + size_t(left + x)]) -
                                int(wanted[size_t(y) * size_t(picture.width()) + size_t(x)]));
        return sum;
    };
    const auto search = [&](int left0, int left1, int top0, int top1, int stride) {
        FormMatch best;
        long bestScore = std::numeric_limits<long>::max();
        for (int left = std::max(0, left0); left <= std::min(left1, window.width() - kPlayWidth); ++left)
            for (int top = std::max(0, top0); top <= std::min(top1, window.height() - kPlayHeight); ++top)
                if (const long s = score(left, top, stride, bestScore); s < bestScore) {
                    bestScore = s;
                    best.Left = left;
                    best.Top = top;
                }
        best.MeanDifference = bestScore / long((kPlayHeight / stride) * (kPlayWidth / stride));
        return best;
    };
    const FormMatch rough = search(0, window.width(), 0, window.height(), 16);
    return search(rough.Left - 12, rough.Left + 12, rough.Top - 12, rough.Top + 12, 4);
}

// The form's top edge in window `wid`, once the playfield is drawn on the screen: from then on
// the window takes keys and clicks.
int WaitForForm(const std::string& wid, const QImage& picture, const fs::path& file)
{
    constexpr long kDrawn = 12; // a drawn playfield differs by 1 or 2 on average, an empty one by 20 and more
    FormMatch match;
    ShotWhen(file, wid, [&](const QImage& shot) {
        match = MatchForm(shot, picture);
        return match.MeanDifference < kDrawn;
    });
    EXPECT_LT(match.MeanDifference, kDrawn) << "the playfield was never drawn";
    return match.Top;
}

// The pan of a playfield shown at `scale` with its view's top-left corner at (0, top) of `shot`:
// the one within `range` (left, top, right, bottom) under which the shot best matches `picture`
// scaled up by whole blocks. Dots much darker or brighter than the picture (ants, landmarks) are
// passed over.
QPoint FindPan(const QImage& shot, int top, const QImage& picture, int scale, const QRect& range)
{
    QPoint best;
    long bestScore = std::numeric_limits<long>::max();
    for (int py = range.top(); py <= range.bottom(); ++py)
        for (int px = range.left(); px <= range.right(); ++px) {
            long score = 0;
            for (int vy = 8; vy < 560 && score < bestScore; vy += 23)
                for (int vx = 8; vx < 760; vx += 29) {
                    const int wx = (vx + px) / scale, wy = (vy + py) / scale;
                    if (wx >= picture.width() || wy >= picture.height())
                        continue;
                    score += std::min(40, std::abs(Luma(shot.pixel(vx, top + vy)) - Luma(picture.pixel(wx, wy))));
                }
            if (score < bestScore) {
                bestScore = score;
                best = {px, py};
            }
        }
    return best;
}

// The part of the window at `g` below `top`: the form.
Geometry Below(const Geometry& g, int top) { return {g.x, g.y + top, g.width, g.height - top}; }

// Dots within `radius` (a square) of (cx, cy) for which `test` holds.
template <class Test>
int CountAround(const QImage& shot, int cx, int cy, int radius, Test test)
{
    int n = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            n += test(shot.pixel(x, y), x, y);
    return n;
}

class WindowE2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv(kUnderXvfb))
            GTEST_SKIP() << "xvfb-run (with xauth) is not installed";
        for (const char* tool : {"xdotool", "import"})
            if (!OnPath(tool))
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(fs::exists(ANTSIM_PATH));
    }

    static fs::path BinDir() { return ANTSIM_BIN_DIR; }

    // A click at client point (x, y) of window `wid`.
    static void Click(const std::string& wid, int x, int y)
    {
        XDo("mousemove --window " + wid + " --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
};

TEST_F(WindowE2ETest, AntsRunLandmarksAreDrawnWhereClickedAndTheWindowClosesCleanly)
{
    Scratch scratch;
    const QImage picture =
        QImage(QString::fromStdString((BinDir() / "nbackground.jpg").string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(kPlayWidth, kPlayHeight));

    Program program(BinDir(), scratch.path() / "antsim.log");
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << "the main window did not appear\n" << ReadFile(scratch.path() / "antsim.log");
    EXPECT_EQ(XDo("getwindowname " + wid), kCaption);

    // It opens wholly on the screen, fitted to the picture: at its designed top, moved left from
    // its designed left (274), which would put the side panel's edge off the screen.
    const Geometry window = WindowGeometry(wid);
    EXPECT_EQ(window.width, 1056);
    EXPECT_GT(window.height, 600) << "the form, the tool bar and the status bar";
    EXPECT_EQ(window.y, 144);
    EXPECT_GE(window.x, 0);
    EXPECT_LE(window.x + window.width, 1280);
    EXPECT_LE(window.y + window.height, 1024);

    // Ants are on the playfield, and they walk.
    const int top = WaitForForm(wid, picture, scratch.path() / "window.png");
    const Geometry g = Below(window, top);
    const QImage first = Screenshot(scratch.path() / "first.png", g);
    ASSERT_FALSE(first.isNull());
    const std::vector<bool> darkBefore = DarkDots(first, picture);
    const auto darkCount = std::count(darkBefore.begin(), darkBefore.end(), true);
    EXPECT_GT(darkCount, 1000) << "too few ant dots on the playfield";
    const auto changedDots = [&](const QImage& shot) {
        const std::vector<bool> darkAfter = DarkDots(shot, picture);
        long changed = 0;
        for (size_t i = 0; i < darkBefore.size(); ++i)
            changed += darkBefore[i] != darkAfter[i];
        return changed;
    };
    const QImage second = ShotWhen(scratch.path() / "second.png", g, [&](const QImage& shot) { return changedDots(shot) > 500; });
    EXPECT_GT(changedDots(second), 500) << "the ants did not move";

    // A stone, a food heap and a nest, each with its tool picked in the selector first.
    struct Placement {
        int tool;
        int x, y;
    };
    const Placement stone{0, 200, 150}, heap{1, 400, 300}, nest{2, 600, 450};
    for (const Placement& p : {stone, heap, nest}) {
        Click(wid, ToolItemX(), top + ToolItemY(p.tool));
        Click(wid, p.x, top + p.y);
    }
    const auto stoneDots = [&](const QImage& shot) {
        return CountAround(shot, stone.x + 5, stone.y + 5, 14,
                           [&](QRgb c, int x, int y) { return ChannelDistance(c, picture.pixel(x, y)) > 40; });
    };
    const auto heapWhite = [&](const QImage& shot) {
        return CountAround(shot, heap.x, heap.y, 2, [](QRgb c, int, int) { return c == qRgb(255, 255, 255); });
    };
    const auto nestBlack = [&](const QImage& shot) {
        return CountAround(shot, nest.x, nest.y, 1, [](QRgb c, int, int) { return c == qRgb(0, 0, 0); });
    };
    const auto nestGrey = [&](const QImage& shot) {
        return CountAround(shot, nest.x, nest.y, 10, [](QRgb c, int, int) { return c == qRgb(128, 128, 128); });
    };
    const QImage placed = ShotWhen(scratch.path() / "placed.png", g, [&](const QImage& shot) {
        return stoneDots(shot) > 150 && heapWhite(shot) >= 15 && nestBlack(shot) >= 6 && nestGrey(shot) >= 20;
    });
    ASSERT_FALSE(placed.isNull());
    EXPECT_GT(stoneDots(placed), 150) << "no stone at the click";
    EXPECT_GE(heapWhite(placed), 15) << "no white food heap at the click";
    EXPECT_GE(nestBlack(placed), 6) << "no black nest hole at the click";
    EXPECT_GE(nestGrey(placed), 20) << "no grey nest rim at the click";

    // No ants: only the picture and the landmarks remain.
    Click(wid, kCountFieldX, top + kCountFieldY);
    XDo("key --clearmodifiers ctrl+a");
    XDo("type --delay 20 0");
    XDo("key Return");
    const auto nearLandmark = [&](int x, int y) {
        for (const Placement& p : {stone, heap, nest})
            if (std::abs(x - p.x) <= 45 && std::abs(y - p.y) <= 45)
                return true;
        return false;
    };
    const auto strayDots = [&](const QImage& shot) {
        int n = 0;
        for (int y = 0; y < kPlayHeight; ++y)
            for (int x = 0; x < kPlayWidth; ++x)
                n += !nearLandmark(x, y) && ChannelDistance(shot.pixel(x, y), picture.pixel(x, y)) > 40;
        return n;
    };
    const QImage empty = ShotWhen(scratch.path() / "empty.png", g, [&](const QImage& shot) { return strayDots(shot) == 0; });
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(strayDots(empty), 0) << "something besides the picture and the landmarks is drawn";
    EXPECT_GE(CountAround(empty, heap.x, heap.y, 2, [](QRgb c, int, int) { return c == qRgb(255, 255, 255); }), 20);
    EXPECT_GE(CountAround(empty, nest.x, nest.y, 1, [](QRgb c, int, int) { return c == qRgb(0, 0, 0); }), 9);

    // What was placed is saved nowhere: closing the window asks first, and Escape keeps it open.
    ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
    const std::string question = FindWindow(kTitleName);
    ASSERT_FALSE(question.empty()) << "closing with unsaved work did not ask\n" << ReadFile(scratch.path() / "antsim.log");
    XDo("windowfocus --sync " + question);
    XDo("key Escape");
    bool asked = true;
    for (int look = 0; look < 100 && asked; ++look)
        asked = WindowShown(kTitleName);
    EXPECT_FALSE(asked) << "the question stayed";
    EXPECT_TRUE(program.Running()) << "Cancel closed the program";
    EXPECT_TRUE(WindowShown(kMainWindowName));
    // A termination signal closes without asking, as it always did.
    program.Signal(SIGTERM);
    const std::optional<int> status = program.WaitExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
    EXPECT_EQ(*status, 0) << ReadFile(scratch.path() / "antsim.log");
}

// Time in the user's hands: Space stops the frames and starts them again; while stopped, Right
// shows exactly one frame more and Left the frame before it again.
TEST_F(WindowE2ETest, SpacePausesArrowsStepOneFrameAndSpaceResumes)
{
    Scratch scratch;
    const QImage picture =
        QImage(QString::fromStdString((BinDir() / "nbackground.jpg").string())).convertToFormat(QImage::Format_RGB32);
    Program program(BinDir(), scratch.path() / "antsim.log");
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << "the main window did not appear\n" << ReadFile(scratch.path() / "antsim.log");
    const Geometry window = WindowGeometry(wid);
    const int top = WaitForForm(wid, picture, scratch.path() / "window.png");
    const Geometry g = Below(window, top);
    const Geometry field{g.x, g.y, kPlayWidth, kPlayHeight};
    const auto playfield = [&](const char* name) { return Screenshot(scratch.path() / name, field); };
    const auto differing = [](const QImage& a, const QImage& b) {
        long n = 0;
        for (int y = 0; y < kPlayHeight; ++y)
            for (int x = 0; x < kPlayWidth; ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };

    // A click beside the banner gives the keyboard to the form, away from any control.
    Click(wid, kPanelLeft + 120, top + 500);
    XDo("key space");
    const QImage paused = StillShot(scratch.path() / "paused.png", field);
    EXPECT_EQ(differing(playfield("still-paused.png"), paused), 0) << "frames ran while paused";

    XDo("key Right");
    const QImage stepped =
        ShotWhen(scratch.path() / "stepped.png", field, [&](const QImage& shot) { return differing(shot, paused) > 100; });
    EXPECT_GT(differing(stepped, paused), 100) << "Right showed no new frame";
    EXPECT_EQ(differing(StillShot(scratch.path() / "still-stepped.png", field), stepped), 0)
        << "Right ran more than one frame";

    XDo("key Left");
    const QImage back =
        ShotWhen(scratch.path() / "back.png", field, [&](const QImage& shot) { return differing(shot, paused) == 0; });
    EXPECT_EQ(differing(back, paused), 0) << "Left did not show the frame before again";

    XDo("key space");
    const QImage resumed =
        ShotWhen(scratch.path() / "resumed.png", field, [&](const QImage& shot) { return differing(shot, paused) > 500; });
    EXPECT_GT(differing(resumed, paused), 500) << "the frames did not resume";

    ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
    const std::optional<int> status = program.WaitExit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << ReadFile(scratch.path() / "antsim.log");
}

// --- Sessions -----------------------------------------------------------------------------------

struct RunnerReplay {
    int Status = -1;
    std::string Output;
    QJsonObject Stats;
    std::vector<std::string> Landmarks; // "kind,x,y" in drawing order
    QImage Frame;
};

// The runner replays a recorded session to its end: statistics, landmarks and the last frame.
RunnerReplay ReplayHeadless(const fs::path& session, const fs::path& scratch)
{
    RunnerReplay replay;
    const fs::path landmarks = scratch / "replay-landmarks.csv";
    const fs::path frame = scratch / "replay-frame.png";
    const CommandResult r = Run(std::string(ANTSIM_RUN_PATH) + " --data " + ANTSIM_BIN_DIR + " --session " +
                                    session.string() + " --landmarks " + landmarks.string() + " --frame " +
                                    frame.string() + " --stats",
                                60);
    replay.Status = r.status;
    replay.Output = r.out;
    replay.Stats = QJsonDocument::fromJson(QByteArray::fromStdString(r.out.substr(r.out.find('{')))).object();
    std::istringstream lines(ReadFile(landmarks));
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line))
        replay.Landmarks.push_back(line.substr(0, line.rfind(',')));
    replay.Frame = QImage(QString::fromStdString(frame.string())).convertToFormat(QImage::Format_RGB32);
    return replay;
}

// The frame the window composed on closing and the runner's frame at the same frame, dot for dot.
long DotsDiffering(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return -1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu);
    return n;
}

// The line "end N" of a session file; -1 without one.
long EndFrame(const std::string& session)
{
    const size_t at = session.rfind("\nend ");
    return at == std::string::npos ? -1 : std::atol(session.c_str() + at + 5);
}

// A user's session recorded by the window: tools placed with clicks, a count entered, a pause,
// single frames forward and back, an action after going back, and the window closed. Replayed
// without a window it shows what the user made, at the recorded end frame, in the same picture.
TEST_F(WindowE2ETest, RecordedSessionReplaysHeadlessToTheSameStateAndPicture)
{
    Scratch scratch;
    const fs::path session = scratch.path() / "user.antsession";
    const QImage picture =
        QImage(QString::fromStdString((BinDir() / "nbackground.jpg").string())).convertToFormat(QImage::Format_RGB32);
    Program program(BinDir(), scratch.path() / "antsim.log", {"--record", session.string()});
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << "the main window did not appear\n" << ReadFile(scratch.path() / "antsim.log");
    const int top = WaitForForm(wid, picture, scratch.path() / "window.png");

    struct Placement {
        int tool;
        int x, y;
    };
    const Placement stone{0, 200, 150}, heap{1, 400, 300}, nest{2, 600, 450}, later{0, 300, 500};
    for (const Placement& p : {stone, heap, nest}) {
        Click(wid, ToolItemX(), top + ToolItemY(p.tool));
        Click(wid, p.x, top + p.y);
    }
    Click(wid, kCountFieldX, top + kCountFieldY);
    XDo("key --clearmodifiers ctrl+a");
    XDo("type --delay 20 1500");
    XDo("key Return");
    Click(wid, kPanelLeft + 120, top + 500); // the keyboard to the form
    XDo("key space");
    for (const char* key : {"Right", "Right", "Right", "Left", "Left"})
        XDo(std::string("key ") + key);
    Click(wid, ToolItemX(), top + ToolItemY(later.tool));
    Click(wid, later.x, top + later.y); // acting after going back drops the frames after it
    // The last stone on the screen: every action before it has been taken.
    const Geometry g = Below(WindowGeometry(wid), top);
    const auto laterDots = [&](const QImage& shot) {
        return CountAround(shot, later.x + 5, later.y + 5, 14,
                           [&](QRgb c, int x, int y) { return ChannelDistance(c, picture.pixel(x, y)) > 40; });
    };
    EXPECT_GT(laterDots(ShotWhen(scratch.path() / "later.png", g, [&](const QImage& shot) { return laterDots(shot) > 150; })),
              150)
        << "the stone placed last is not drawn";
    ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
    const std::optional<int> status = program.WaitExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after its window was closed";
    ASSERT_EQ(*status, 0) << ReadFile(scratch.path() / "antsim.log");

    const std::string text = ReadFile(session);
    for (const char* line : {":stone:200,150\n", ":food:400,300\n", ":nest:600,450\n", ":count:1500\n", ":cut\n",
                             ":stone:300,500\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " is missing from\n" << text;
    const long end = EndFrame(text);
    ASSERT_GT(end, 0) << text;

    const RunnerReplay replay = ReplayHeadless(session, scratch.path());
    ASSERT_EQ(replay.Status, 0) << replay.Output;
    EXPECT_EQ(replay.Stats["frame"].toInt(), end);
    EXPECT_EQ(replay.Stats["ants"].toInt(), 1500);
    EXPECT_EQ(replay.Landmarks, (std::vector<std::string>{"stone,200,150", "food,400,300", "nest,600,450",
                                                           "stone,300,500"}));
    const QImage closing(QString::fromStdString(session.string() + ".png"));
    EXPECT_EQ(DotsDiffering(closing.convertToFormat(QImage::Format_RGB32), replay.Frame), 0);
}

// SIGTERM closes the window as its close button does: the session gets its end and its picture,
// and replays just as well.
TEST_F(WindowE2ETest, TerminationSignalClosesTheWindowAndItsSessionReplays)
{
    Scratch scratch;
    const fs::path session = scratch.path() / "killed.antsession";
    Program program(BinDir(), scratch.path() / "antsim.log", {"--record", session.string()});
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << "the main window did not appear\n" << ReadFile(scratch.path() / "antsim.log");
    const QImage picture =
        QImage(QString::fromStdString((BinDir() / "nbackground.jpg").string())).convertToFormat(QImage::Format_RGB32);
    const int top = WaitForForm(wid, picture, scratch.path() / "window.png");
    Click(wid, ToolItemX(), top + ToolItemY(1));
    Click(wid, 400, top + 300);
    const auto heapWhite = [](const QImage& shot) {
        return CountAround(shot, 400, 300, 2, [](QRgb c, int, int) { return c == qRgb(255, 255, 255); });
    };
    const QImage placed = ShotWhen(scratch.path() / "placed.png", Below(WindowGeometry(wid), top),
                                   [&](const QImage& shot) { return heapWhite(shot) >= 15; });
    EXPECT_GE(heapWhite(placed), 15) << "the heap is not drawn";
    program.Signal(SIGTERM);
    const std::optional<int> status = program.WaitExit(20s);
    ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the program";
    EXPECT_EQ(*status, 0) << ReadFile(scratch.path() / "antsim.log");

    const long end = EndFrame(ReadFile(session));
    ASSERT_GT(end, 0) << ReadFile(session);
    const RunnerReplay replay = ReplayHeadless(session, scratch.path());
    ASSERT_EQ(replay.Status, 0) << replay.Output;
    EXPECT_EQ(replay.Stats["frame"].toInt(), end);
    EXPECT_EQ(replay.Landmarks, (std::vector<std::string>{"food,400,300"}));
    const QImage closing(QString::fromStdString(session.string() + ".png"));
    EXPECT_EQ(DotsDiffering(closing.convertToFormat(QImage::Format_RGB32), replay.Frame), 0);
}

// SIGTERM while a box is open at start-up dismisses it and ends the program as a close does: a
// recording begun gets its end and its picture.
TEST_F(WindowE2ETest, TerminationSignalWhileAStartUpBoxIsOpenEndsTheProgram)
{
    struct Case {
        const char* name;
        bool allPictures;
        bool recording;
    };
    const Case cases[] = {
        {"a file given that does not open, while recording", true, true},
        {"a picture missing", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        fs::path work = BinDir();
        if (!c.allPictures) {
            work = scratch.path() / "work";
            fs::create_directories(work);
            for (const char* name : {"nbackground.jpg", "piedra01.bmp"})
                fs::copy_file(BinDir() / name, work / name);
        }
        const fs::path session = scratch.path() / "r.antsession";
        std::vector<std::string> args;
        if (c.recording)
            args = {"--record", session.string(), "/dev/zero"};
        Program program(work, scratch.path() / "antsim.log", args);
        const std::string box = FindWindow(kTitleName);
        ASSERT_FALSE(box.empty()) << "no message box\n" << ReadFile(scratch.path() / "antsim.log");
        program.Signal(SIGTERM);
        const std::optional<int> status = program.WaitExit(20s);
        ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the program\n" << ReadFile(scratch.path() / "antsim.log");
        if (!c.recording) {
            EXPECT_NE(*status, 0);
            continue;
        }
        EXPECT_EQ(*status, 0) << ReadFile(scratch.path() / "antsim.log");
        EXPECT_GE(EndFrame(ReadFile(session)), 0) << ReadFile(session);
        EXPECT_FALSE(QImage(QString::fromStdString(session.string() + ".png")).isNull());
    }
}

// A display of its own, of another size, for as long as it lives: the commands run meanwhile,
// and the programs started, use it.
class OtherDisplay {
public:
    explicit OtherDisplay(const std::string& size)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = size + "x24";
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                     "-ac", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The display's number and a line feed, once the server is up; the pipe stays open as
        // long as the server runs, so that nothing it writes there fails.
        readEnd_ = fds[0];
        std::string number;
        for (char c = 0; ::read(readEnd_, &c, 1) == 1 && c != '\n';)
            number += c;
        if (number.empty())
            return;
        const char* old = std::getenv("DISPLAY");
        oldDisplay_ = old ? old : "";
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        up_ = true;
    }
    ~OtherDisplay()
    {
        if (up_)
            ::setenv("DISPLAY", oldDisplay_.c_str(), 1);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (readEnd_ >= 0)
            ::close(readEnd_);
    }
    bool Up() const { return up_; }

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
    bool up_ = false;
    std::string oldDisplay_;
};

// A window manager (openbox) on the display in force, for as long as it lives; Up once it has
// taken the display (it names itself on the root window).
class WindowManager {
public:
    WindowManager()
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!up_ && pid_ > 0 && std::chrono::steady_clock::now() < end) {
            up_ = Run("xprop -root _NET_SUPPORTING_WM_CHECK").out.find("window id") != std::string::npos;
            if (!up_)
                std::this_thread::sleep_for(50ms);
        }
    }
    ~WindowManager()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Up() const { return up_; }

private:
    pid_t pid_ = -1;
    bool up_ = false;
};

// The window's frame as the window manager drew it around the window `wid`: the window's place
// on the screen (xwininfo) widened by the frame's extents the window manager gives (left, right,
// top, bottom); the window's own place while it gives none.
Geometry FrameGeometry(const std::string& wid)
{
    Geometry frame;
    std::istringstream lines(Run("xwininfo -id " + wid).out);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        const int value = std::atoi(line.c_str() + colon + 1);
        if (key.find("Absolute upper-left X") != std::string::npos)
            frame.x = value;
        else if (key.find("Absolute upper-left Y") != std::string::npos)
            frame.y = value;
        else if (key.find("Width") != std::string::npos)
            frame.width = value;
        else if (key.find("Height") != std::string::npos)
            frame.height = value;
    }
    const std::string extents = Run("xprop -id " + wid + " _NET_FRAME_EXTENTS").out;
    int left = 0, right = 0, top = 0, bottom = 0;
    if (const size_t eq = extents.find('='); eq != std::string::npos &&
        std::sscanf(extents.c_str() + eq + 1, "%d, %d, %d, %d", &left, &right, &top, &bottom) == 4)
        frame = {frame.x - left, frame.y - top, frame.width + left + right, frame.height + top + bottom};
    return frame;
}

struct ScreenCase {
    const char* size;
    int width, height;
    const char* scale; // QT_SCALE_FACTOR; empty for none
};

class WindowOnScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// On a laptop's 1366 x 768 screen less a desktop panel of 40 dots, and on a 1920 x 1080 screen at
// 150 % scaling, the window with both docks open lies wholly on the screen, status bar included.
TEST_P(WindowOnScreenTest, TheWholeWindowWithBothDocksOpenIsOnTheScreen)
{
    if (!std::getenv(kUnderXvfb) || !OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
        GTEST_SKIP() << "Xvfb, xdotool and ImageMagick's import are needed";
    const ScreenCase& screen = GetParam();
    OtherDisplay display(screen.size);
    ASSERT_TRUE(display.Up()) << "Xvfb did not start";
    Scratch scratch;
    if (*screen.scale)
        ::setenv("QT_SCALE_FACTOR", screen.scale, 1);
    Program program(ANTSIM_BIN_DIR, scratch.path() / "antsim.log");
    ::unsetenv("QT_SCALE_FACTOR");
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << "the main window did not appear\n" << ReadFile(scratch.path() / "antsim.log");
    std::this_thread::sleep_for(1500ms); // the ants spread from the start-up text
    XDo("windowfocus --sync " + wid);
    XDo("key c"); // the chart
    XDo("key 6"); // the tracking tool, which opens the inspector on the ant it marks
    const Geometry before = WindowGeometry(wid);
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Somewhere on the playfield, between the docks and the side panel, until an ant is near.
        XDo("mousemove --window " + wid + " --sync " + std::to_string(before.width / 2 + attempt * 7) + " " +
            std::to_string(before.height / 2 + attempt * 5) + " click 1");
        std::this_thread::sleep_for(400ms);
    }
    std::this_thread::sleep_for(800ms);
    const Geometry window = WindowGeometry(wid);
    Screenshot(scratch.path() / "screen.png", window).save(QString::fromStdString(
        (fs::temp_directory_path() / ("antsim-e2e-screen-" + std::string(screen.size) + ".png")).string()));
    EXPECT_GE(window.x, 0);
    EXPECT_GE(window.y, 0);
    EXPECT_LE(window.x + window.width, screen.width) << "the right edge";
    EXPECT_LE(window.y + window.height, screen.height) << "the bottom edge, with the status bar";
    EXPECT_GT(window.width, before.width - 1) << "the docks took room from the playfield or widened the window";
    // The clicks marked ants, which is saved nowhere: the program's own close, which does not ask.
    program.Signal(SIGTERM);
    EXPECT_TRUE(program.WaitExit(20s).has_value());
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowOnScreenTest,
                         ::testing::Values(ScreenCase{"1366x728", 1366, 728, ""},
                                           ScreenCase{"1920x1080", 1920, 1080, "1.5"}),
                         [](const ::testing::TestParamInfo<ScreenCase>& row) {
                             return std::string(row.param.scale[0] ? "Scaled" : "Panel") + std::to_string(row.param.width);
                         });

// A place saved without a window manager (the whole screen from its top-left corner) and restored
// under one: the window manager's frame, title bar and all, lies inside the screen.
TEST_F(WindowE2ETest, APlaceSavedWithoutAWindowManagerKeepsTheTitleBarOnTheScreenUnderOne)
{
    if (!OnPath("Xvfb") || !OnPath("openbox") || !OnPath("xwininfo") || !OnPath("xprop"))
        GTEST_SKIP() << "Xvfb, openbox, xwininfo and xprop are needed";
    constexpr int kWidth = 1366, kHeight = 768;
    OtherDisplay display("1366x768");
    ASSERT_TRUE(display.Up()) << "Xvfb did not start";
    Scratch scratch;
    {
        Program program(BinDir(), scratch.path() / "antsim.log");
        const std::string wid = FindWindow(kMainWindowName);
        ASSERT_FALSE(wid.empty()) << ReadFile(scratch.path() / "antsim.log");
        XDo("windowmove --sync " + wid + " 0 0");
        XDo("windowsize --sync " + wid + " " + std::to_string(kWidth) + " " + std::to_string(kHeight));
        ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
        ASSERT_EQ(program.WaitExit(20s), std::optional<int>(0)) << ReadFile(scratch.path() / "antsim.log");
    }
    WindowManager openbox;
    ASSERT_TRUE(openbox.Up()) << "openbox did not take the display";
    Program program(BinDir(), scratch.path() / "antsim.log");
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << ReadFile(scratch.path() / "antsim.log");
    const auto inside = [&](const Geometry& frame) {
        return frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= kWidth && frame.y + frame.height <= kHeight;
    };
    // Until the frame is drawn (its title bar above the window) and lies inside, or time is up.
    Geometry frame = FrameGeometry(wid);
    for (const auto end = std::chrono::steady_clock::now() + 10s;
         !(inside(frame) && WindowGeometry(wid).y > frame.y) && std::chrono::steady_clock::now() < end;
         frame = FrameGeometry(wid))
        std::this_thread::sleep_for(50ms);
    EXPECT_GT(WindowGeometry(wid).y, frame.y) << "no title bar above the window";
    EXPECT_TRUE(inside(frame)) << "frame at " << frame.x << "," << frame.y << " size " << frame.width << "x"
                               << frame.height << " on " << kWidth << "x" << kHeight;
    ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
    EXPECT_EQ(program.WaitExit(20s), std::optional<int>(0)) << ReadFile(scratch.path() / "antsim.log");
}

// At 4x zoom, panned with the middle button, a press puts the heap at the world point under the
// cursor: the session records it there and the runner's replay finds it there.
TEST_F(WindowE2ETest, AHeapPlacedAtFourTimesZoomWithAPanLandsAtTheWorldPointClicked)
{
    Scratch scratch;
    const fs::path session = scratch.path() / "zoomed.antsession";
    const QImage picture =
        QImage(QString::fromStdString((BinDir() / "nbackground.jpg").string())).convertToFormat(QImage::Format_RGB32);
    Program program(BinDir(), scratch.path() / "antsim.log", {"--record", session.string()});
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << "the main window did not appear\n" << ReadFile(scratch.path() / "antsim.log");
    const int top = WaitForForm(wid, picture, scratch.path() / "window.png");
    Click(wid, ToolItemX(), top + ToolItemY(1)); // food
    XDo("windowfocus --sync " + wid);
    XDo("key space");
    for (int i = 0; i < 6; ++i)
        XDo("key ctrl+equal"); // about the view's centre (400, 300): 4x, the centre staying put
    // The middle button drags the view 100 dots left and 80 up: the pan grows by as much.
    XDo("mousemove --window " + wid + " --sync 500 " + std::to_string(top + 400) + " mousedown 2");
    XDo("mousemove --window " + wid + " --sync 400 " + std::to_string(top + 320) + " mouseup 2");
    Click(wid, 202, top + 154);
    const auto heapUnderCursor = [&](const QImage& shot) {
        return CountAround(shot, 202, top + 154, 6, [](QRgb c, int, int) { return Luma(c) > 200; });
    };
    const QImage zoomed = ShotWhen(scratch.path() / "zoomed.png", wid,
                                   [&](const QImage& shot) { return heapUnderCursor(shot) >= 20; });
    zoomed.save(QString::fromStdString((fs::temp_directory_path() / "antsim-e2e-zoom4.png").string()));
    ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
    const std::optional<int> status = program.WaitExit(20s);
    ASSERT_TRUE(status.has_value());
    ASSERT_EQ(*status, 0) << ReadFile(scratch.path() / "antsim.log");

    // Where the view was panned to, read off the screen: the 4x blocks of the playfield picture
    // that match the shot best. The world dot under the click follows from it alone.
    const QPoint pan = FindPan(zoomed, top, picture, 4, QRect(QPoint(1150, 850), QPoint(1350, 1050)));
    const QPoint clicked((202 + pan.x()) / 4, (154 + pan.y()) / 4);
    const RunnerReplay replay = ReplayHeadless(session, scratch.path());
    ASSERT_EQ(replay.Status, 0) << replay.Output;
    ASSERT_EQ(replay.Landmarks.size(), 1u) << ReadFile(session);
    EXPECT_EQ(replay.Landmarks[0], "food," + std::to_string(clicked.x()) + "," + std::to_string(clicked.y()))
        << "the view was panned to " << pan.x() << "," << pan.y();
    // And the heap is drawn under the cursor: white dots of it around the point clicked.
    EXPECT_GE(heapUnderCursor(zoomed), 20);
}

TEST_F(WindowE2ETest, MissingDarkPictureIsReportedBeforeAnyWindowAndEndsTheProgram)
{
    Scratch scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work);
    for (const char* name : {"nbackground.jpg", "piedra01.bmp", "banner.bmp"})
        fs::copy_file(BinDir() / name, work / name);

    Program program(work, scratch.path() / "antsim.log");
    const std::string box = FindWindow(kTitleName);
    ASSERT_FALSE(box.empty()) << "no message box\n" << ReadFile(scratch.path() / "antsim.log");
    EXPECT_FALSE(WindowShown(kMainWindowName)) << "the main window appeared";
    EXPECT_TRUE(program.Running());

    XDo("windowfocus --sync " + box);
    XDo("key Return");
    const std::optional<int> status = program.WaitExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the box was closed";
    EXPECT_NE(*status, 0);
    EXPECT_NE(ReadFile(scratch.path() / "antsim.log").find("nbackgroundDark.jpg"), std::string::npos);
}

// --- Dialogs in Persian, settings kept ---------------------------------------------------------

// A button's text as Qt draws it on this display, as a shape: the dots that are the text's core
// (dark) and the dots between and around its strokes (light), within the text's box.
struct TextShape {
    std::vector<QPoint> Ink, Paper;
};

TextShape DrawButtonText(const QString& text, Qt::LayoutDirection direction)
{
    QPushButton button(text);
    button.setLayoutDirection(direction);
    button.resize(button.sizeHint());
    const QImage drawn = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    button.setText(QString());
    const QImage bare = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (ChannelDistance(drawn.pixel(x, y), bare.pixel(x, y)) > 60)
                box |= QRect(x, y, 1, 1);
    TextShape shape;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const int luma = Luma(drawn.pixel(x, y));
            if (luma < 80)
                shape.Ink.emplace_back(x - box.left(), y - box.top());
            else if (luma > 200)
                shape.Paper.emplace_back(x - box.left(), y - box.top());
        }
    return shape;
}

// How well the text of `shape` is drawn at its best place in `shot`: the share of its ink that is
// dark there and the share of its paper that is light, the lower of the two. Text is drawn with
// soft edges that fall a little differently at each place, so a shown text comes close to 1, not
// to 1 exactly (0.91 and 0.997 for the two Persian buttons, when this was written); another word,
// or none, stays far below (0.6 and 0.7 for "Save" and "Cancel" in the same dialog).
double BestMatch(const QImage& shot, const TextShape& shape)
{
    if (shape.Ink.size() < 10 || shape.Paper.size() < 10)
        return 0;
    int width = 0, height = 0;
    for (const std::vector<QPoint>* dots : {&shape.Ink, &shape.Paper})
        for (const QPoint& dot : *dots) {
            width = std::max(width, dot.x() + 1);
            height = std::max(height, dot.y() + 1);
        }
    const std::vector<uint8_t> luma = Lumas(shot);
    const size_t stride = size_t(shot.width());
    // The share of `dots` at (x, y) for which `fits` holds; below `floor` as soon as it cannot
    // reach it any more (then only "below" is known), which passes most places over quickly.
    const auto share = [&](const std::vector<QPoint>& dots, int x, int y, double floor, auto fits) {
        const size_t allowedMisses = dots.size() - size_t(floor * double(dots.size()));
        size_t misses = 0;
        for (const QPoint& d : dots)
            if (!fits(luma[size_t(y + d.y()) * stride + size_t(x + d.x())]) && ++misses > allowedMisses)
                return 0.0;
        return 1.0 - double(misses) / double(dots.size());
    };
    double best = 0;
    for (int y = 0; y + height <= shot.height(); ++y)
        for (int x = 0; x + width <= shot.width(); ++x) {
            const double ink = share(shape.Ink, x, y, best, [](int l) { return l < 140; });
            if (ink <= best)
                continue;
            const double paper = share(shape.Paper, x, y, best, [](int l) { return l > 150; });
            best = std::max(best, std::min(ink, paper));
        }
    return best;
}

constexpr double kShown = 0.85;

// The texts of a file save dialog's two buttons, as Qt words them with `translation` in force.
QStringList SaveDialogButtons(QTranslator* translation)
{
    if (translation)
        QCoreApplication::installTranslator(translation);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            texts << button->text();
    if (translation)
        QCoreApplication::removeTranslator(translation);
    return texts;
}

bool HasPersian(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// Ctrl+S opens Qt's save dialog in Persian, right to left, in the folder the program started in,
// with a name made of the seed and the frame; Enter saves the state under that name.
TEST_F(WindowE2ETest, SaveDialogIsPersianAndSavesUnderTheSuggestedName)
{
    QTranslator persian;
    if (!persian.load(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fa.qm")))
        GTEST_SKIP() << "Qt's Persian texts (qt6-translations-l10n) are not installed";
    const QStringList persianButtons = SaveDialogButtons(&persian);
    const QStringList englishButtons = SaveDialogButtons(nullptr);
    ASSERT_EQ(persianButtons.size(), 2);
    for (const QString& text : persianButtons)
        ASSERT_TRUE(HasPersian(text)) << text.toStdString();

    // Started in an empty folder: the pictures are the program's own, and the dialog opens here.
    Scratch scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work);
    Program program(work, scratch.path() / "antsim.log");
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << "the main window did not appear\n" << ReadFile(scratch.path() / "antsim.log");
    XDo("windowfocus --sync " + wid);
    XDo("key space");
    XDo("key ctrl+s");
    const std::string dialog = FindWindow("^ذخیره وضعیت شبیه‌سازی$");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+S opened no save dialog";
    std::vector<TextShape> persianShapes;
    for (const QString& text : persianButtons)
        persianShapes.push_back(DrawButtonText(text, Qt::RightToLeft));
    const QImage shot = ShotWhen(scratch.path() / "dialog.png", WindowGeometry(dialog), [&](const QImage& drawn) {
        return std::all_of(persianShapes.begin(), persianShapes.end(),
                           [&](const TextShape& shape) { return BestMatch(drawn, shape) > kShown; });
    });
    ASSERT_FALSE(shot.isNull());
    for (const QString& text : persianButtons)
        EXPECT_GT(BestMatch(shot, DrawButtonText(text, Qt::RightToLeft)), kShown) << "no " << text.toStdString() << " button";
    for (const QString& text : englishButtons)
        EXPECT_LT(BestMatch(shot, DrawButtonText(text, Qt::LeftToRight)), kShown) << "an English " << text.toStdString();

    XDo("windowfocus --sync " + dialog);
    XDo("key Return");
    fs::path saved;
    for (int wait = 0; wait < 100 && saved.empty(); ++wait) {
        for (const auto& entry : fs::directory_iterator(work))
            if (entry.path().filename().string().rfind("antsim-seed0-frame", 0) == 0 &&
                entry.path().extension() == ".antstate")
                saved = entry.path();
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(saved.empty()) << "nothing saved in the folder the program started in";
    EXPECT_EQ(saved.filename().string().size(), std::string("antsim-seed0-frame000000.antstate").size())
        << saved.filename();
    EXPECT_EQ(ReadFile(saved).substr(0, 8), "ANTSTATE");

    // The keyboard is the window's again, with no window manager to hand it back: Space resumes.
    const QImage picture =
        QImage(QString::fromStdString((BinDir() / "nbackground.jpg").string())).convertToFormat(QImage::Format_RGB32);
    const int top = WaitForForm(wid, picture, scratch.path() / "window.png");
    const Geometry field{WindowGeometry(wid).x, WindowGeometry(wid).y + top, kPlayWidth, kPlayHeight};
    const QImage paused = Screenshot(scratch.path() / "paused.png", field);
    XDo("key space");
    const auto moved = [&](const QImage& now) { return DotsDiffering(now, paused) > 500; };
    EXPECT_TRUE(moved(ShotWhen(scratch.path() / "resumed.png", field, moved))) << "Space after the dialog was lost";

    ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
    const std::optional<int> status = program.WaitExit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << ReadFile(scratch.path() / "antsim.log");
}

// A line of the comparison dock as the window draws it: its font, 11 dots high, left to right.
TextShape DrawLineText(const QString& text)
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(ANTSIM_SOURCE_DIR "/app/fonts/Vazirmatn-UI-Regular.ttf"));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    QLabel label(text);
    QFont font(family);
    font.setPixelSize(11);
    label.setFont(font);
    label.resize(label.sizeHint());
    const QImage drawn = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    TextShape shape;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const int luma = Luma(drawn.pixel(x, y));
            if (luma < 80)
                shape.Ink.emplace_back(x, y);
            else if (luma > 200)
                shape.Paper.emplace_back(x, y);
        }
    return shape;
}

// The middle of the longest run of sand-coloured dots (the playfield picture: far redder than
// blue, unlike the window's greys) along row `y` within columns [from, to) of `shot`, and that
// run's length. Gaps of a few dots (ants, stones) do not end a run.
std::pair<int, int> SandRun(const QImage& shot, int y, int from, int to)
{
    constexpr int kGap = 12;
    int bestStart = 0, bestLength = 0, start = -1, lastSand = -1;
    for (int x = from; x < to; ++x) {
        const QRgb dot = shot.pixel(x, y);
        if (qRed(dot) <= qBlue(dot) + 20)
            continue;
        if (start < 0 || x - lastSand > kGap)
            start = x;
        lastSand = x;
        if (lastSand - start + 1 > bestLength) {
            bestLength = lastSand - start + 1;
            bestStart = start;
        }
    }
    return {bestStart + bestLength / 2, bestLength};
}

// Two futures: F forks the run into a second pane; a stone put there with the mouse acts on the
// second future alone; run, they drift apart and the comparison line says so. Saved, the session
// holds both futures, and the runner replays them to different worlds.
TEST_F(WindowE2ETest, AStoneInTheSecondFutureMakesItDriftApartAndTheLineSaysSo)
{
    Scratch scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work);
    Program program(work, scratch.path() / "antsim.log", {"--lang", "en"});
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << "the main window did not appear\n" << ReadFile(scratch.path() / "antsim.log");
    const QImage picture =
        QImage(QString::fromStdString((BinDir() / "nbackground.jpg").string())).convertToFormat(QImage::Format_RGB32);
    WaitForForm(wid, picture, scratch.path() / "window.png");
    XDo("windowfocus --sync " + wid);
    XDo("key space");
    XDo("key f");
    const TextShape alike = DrawLineText(QStringLiteral("No ant stands elsewhere yet"));
    const TextShape apart = DrawLineText(QStringLiteral("ants stand elsewhere"));
    QImage shot = ShotWhen(scratch.path() / "forked.png", wid,
                           [&](const QImage& drawn) { return BestMatch(drawn, alike) > kShown; });
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(BestMatch(shot, alike), kShown) << "forked, the futures are alike";
    EXPECT_LT(BestMatch(shot, apart), kShown);

    // The second pane lies left of the first (left to right, the dock is on the left side).
    const int middle = shot.height() / 2;
    const auto [secondX, secondWidth] = SandRun(shot, middle, 0, shot.width() / 2);
    ASSERT_GT(secondWidth, 200) << "no second playfield in the window's left half";
    XDo("key 1"); // the stone tool
    Click(wid, secondX, middle);
    XDo("key space");
    ShotWhen(scratch.path() / "drifting.png", wid,
             [&](const QImage& drawn) { return BestMatch(drawn, apart) > kShown; });
    XDo("key space");
    shot = ShotWhen(scratch.path() / "apart.png", wid,
                    [&](const QImage& drawn) { return BestMatch(drawn, apart) > kShown; });
    EXPECT_GT(BestMatch(shot, apart), kShown) << "the line says the futures drifted apart";
    EXPECT_LT(BestMatch(shot, alike), kShown);

    XDo("key ctrl+shift+s");
    const std::string dialog = FindWindow("^Save the session$");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+Shift+S opened no save dialog";
    const TextShape saveButton = DrawButtonText(QStringLiteral("Save"), Qt::LeftToRight);
    ShotWhen(scratch.path() / "save-dialog.png", WindowGeometry(dialog),
             [&](const QImage& drawn) { return BestMatch(drawn, saveButton) > kShown; });
    XDo("windowfocus --sync " + dialog);
    XDo("key Return");
    fs::path saved;
    for (int wait = 0; wait < 100 && saved.empty(); ++wait) {
        for (const auto& entry : fs::directory_iterator(work))
            if (entry.path().extension() == ".antsession")
                saved = entry.path();
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(saved.empty()) << "no session saved";
    const std::string text = ReadFile(saved); // whole: a save is renamed into place once written
    EXPECT_EQ(text.rfind("antsim-session 2\n", 0), 0u) << text;
    EXPECT_NE(text.find(":fork\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[2] "), std::string::npos) << text;
    EXPECT_NE(text.find(":stone:"), std::string::npos) << text;
    std::string dumps[2];
    for (int branch = 1; branch <= 2; ++branch) {
        const fs::path dump = scratch.path() / ("ants" + std::to_string(branch) + ".csv");
        const CommandResult r = ::Run(std::string(ANTSIM_RUN_PATH) + " --data " + ANTSIM_BIN_DIR + " --session " +
                                        saved.string() + " --branch " + std::to_string(branch) + " --dump " +
                                        dump.string(),
                                    60);
        ASSERT_EQ(r.status, 0) << r.out;
        dumps[branch - 1] = ReadFile(dump);
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_NE(dumps[0], dumps[1]) << "the two futures are different worlds";

    ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
    EXPECT_EQ(program.WaitExit(20s), std::optional<int>(0)) << ReadFile(scratch.path() / "antsim.log");
}

// Where the window was and which docks were open come back at the next start.
TEST_F(WindowE2ETest, PlaceAndDocksComeBackAtTheNextStart)
{
    Scratch scratch;
    Geometry before;
    {
        Program program(BinDir(), scratch.path() / "antsim.log");
        const std::string wid = FindWindow(kMainWindowName);
        ASSERT_FALSE(wid.empty()) << ReadFile(scratch.path() / "antsim.log");
        XDo("windowmove --sync " + wid + " 100 30");
        const Geometry opened = WindowGeometry(wid);
        XDo("windowfocus --sync " + wid);
        XDo("key c"); // the chart's dock, which takes room (the window grows where the screen has it)
        Eventually([&] {
            before = WindowGeometry(wid);
            return before.width != opened.width || before.height != opened.height;
        });
        EXPECT_TRUE(before.width != opened.width || before.height != opened.height) << "the chart's dock did not open";
        ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
        ASSERT_EQ(program.WaitExit(20s), std::optional<int>(0)) << ReadFile(scratch.path() / "antsim.log");
    }
    Program program(BinDir(), scratch.path() / "antsim.log");
    const std::string wid = FindWindow(kMainWindowName);
    ASSERT_FALSE(wid.empty()) << ReadFile(scratch.path() / "antsim.log");
    Geometry after;
    Eventually([&] {
        after = WindowGeometry(wid);
        return after.x == before.x && after.y == before.y && after.width == before.width && after.height == before.height;
    });
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width) << "the chart's dock is open again";
    EXPECT_EQ(after.height, before.height);
    ASSERT_TRUE(RequestWindowClose(std::stoul(wid)));
    EXPECT_EQ(program.WaitExit(20s), std::optional<int>(0));
}

} // namespace

int main(int argc, char** argv)
{
    // Restart on a virtual display of our own; the restarted copy runs the tests.
    if (!std::getenv(kUnderXvfb) && OnPath("xvfb-run") && OnPath("xauth")) {
        ::setenv(kUnderXvfb, "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                   const_cast<char*>(kScreen)};
        std::string self = fs::read_symlink("/proc/self/exe").string();
        args.push_back(self.data());
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("xvfb-run", args.data());
        std::perror("xvfb-run");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    // For the JPEG and PNG readers, and for drawing the texts looked for in screenshots with the
    // display's own fonts; with no display every test is skipped, and nothing is drawn.
    if (!std::getenv(kUnderXvfb))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
