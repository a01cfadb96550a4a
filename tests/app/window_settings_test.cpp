// What the window remembers: written, read back and put on a new window; a damaged or foreign
// settings file costs defaults and a warning, never a crash. Every file here is the test's own.

#include "app/file_commands.h"
#include "app/comparison.h"
#include "app/main_window.h"
#include "app/window_settings.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace antsim;

namespace {

std::unique_ptr<TMainWindow> MakeWindow() { return MakeTestWindow(); }

QString SettingsFile(const TTempDir& dir) { return QString::fromStdString((dir.path() / "antsim.ini").string()); }

} // namespace

TEST(WindowSettingsTest, UserSettingsAreTheTestsOwn)
{
    // The tests' main points the settings elsewhere: the user's file is never touched.
    const QString file = UserSettings()->fileName();
    EXPECT_TRUE(file.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")))) << file.toStdString();
}

// A window's rate, chart, overlays, folder, recent files, language, place and docks come back on a
// new window from the file.
TEST(WindowSettingsTest, WrittenReadBackAndPutOnANewWindow)
{
    TTempDir dir;
    TWindowSettings written;
    QRect frame;
    {
        const auto window = MakeWindow();
        window->RateBox->setCurrentIndex(1); // 5 frames a second
        TObserveControls& observe = *window->Form->Observe;
        observe.TrafficAction->setChecked(true);
        observe.NewsAction->setChecked(true);
        observe.ChartAction->setChecked(true);
        window->Files->SetLastFolder(QString::fromStdString(dir.path().string()));
        window->Files->SetRecentFiles({QStringLiteral("/a/one.antstate"), QStringLiteral("/b/two.antsession")});
        window->CompareAction->trigger(); // its dock is in the layout saved
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->setGeometry(40, 30, 1200, 900);
        QApplication::processEvents();
        frame = window->geometry();
        written = WindowSettingsOf(*window);
        written.Language = TLanguage::English;
        QSettings settings(SettingsFile(dir), QSettings::IniFormat);
        WriteWindowSettings(settings, written);
    }
    QSettings settings(SettingsFile(dir), QSettings::IniFormat);
    QStringList warnings;
    const TWindowSettings read = ReadWindowSettings(settings, warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(read.Rate, 5);
    EXPECT_EQ(read.Chart, true);
    EXPECT_EQ(read.Activity, false);
    EXPECT_EQ(read.Traffic, true);
    EXPECT_EQ(read.News, true);
    EXPECT_EQ(read.LastFolder, written.LastFolder);
    EXPECT_EQ(read.RecentFiles, written.RecentFiles);
    EXPECT_EQ(read.Language, TLanguage::English);
    EXPECT_EQ(read.Geometry, written.Geometry);
    EXPECT_EQ(read.DockState, written.DockState);

    const auto window = MakeWindow();
    ApplyWindowSettings(*window, read, warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->Run.Rate(), 5);
    EXPECT_EQ(window->RateBox->currentText(), QStringLiteral("5"));
    TObserveControls& observe = *window->Form->Observe;
    EXPECT_TRUE(observe.ChartAction->isChecked());
    EXPECT_TRUE(window->ChartDock->isVisible());
    EXPECT_FALSE(window->Compare->Dock->isVisible()) << "no comparison runs in a new window";
    EXPECT_FALSE(observe.ActivityAction->isChecked());
    EXPECT_TRUE(observe.TrafficAction->isChecked());
    EXPECT_TRUE(observe.NewsAction->isChecked());
    EXPECT_EQ(window->Files->LastFolder(), written.LastFolder);
    EXPECT_EQ(window->Files->RecentFiles(), written.RecentFiles);
    EXPECT_EQ(window->geometry(), frame);
}

// A place saved on a larger screen (or one since unplugged) comes back on the screen there is.
TEST(WindowSettingsTest, APlaceOffTheScreenComesBackOnIt)
{
    QByteArray geometry;
    {
        const auto window = MakeWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->move(5000, 4000);
        QApplication::processEvents();
        geometry = window->saveGeometry();
    }
    const auto window = MakeWindow();
    TWindowSettings values;
    values.Geometry = geometry;
    QStringList warnings;
    ApplyWindowSettings(*window, values, warnings);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->frameGeometry().topLeft()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " on " << screen.width() << "x"
        << screen.height();
}

// A value the window cannot take is named in its warning escaped and cut: an escape sequence in
// the file never reaches the terminal, and a 10 MB value is not echoed whole.
TEST(WindowSettingsTest, AWarningShowsTheValueEscapedAndCut)
{
    for (const std::string& value : {std::string("\x1b]0;owned\x07"), std::string(10 * 1024 * 1024, 'x')}) {
        TTempDir dir;
        dir.Write("antsim.ini", "[General]\nformat=1\nlanguage=\"" + value + "\"\n");
        QSettings settings(SettingsFile(dir), QSettings::IniFormat);
        QStringList warnings;
        ReadWindowSettings(settings, warnings);
        ASSERT_EQ(warnings.size(), 1);
        const std::string warning = warnings.front().toStdString();
        EXPECT_LT(warning.size(), 1000u);
        EXPECT_TRUE(std::none_of(warning.begin(), warning.end(), [](char c) { return c == '\x1b' || c == '\x07'; }))
            << warning;
        EXPECT_NE(warning.find("language"), std::string::npos) << warning;
    }
}

// Whatever the file holds, the window gets values it can take: a damaged file, another program's,
// another version's, or values that cannot be the window's. Each costs a warning naming the file.
TEST(WindowSettingsTest, DamagedOrForeignSettingsAreIgnoredWithAWarning)
{
    struct Case {
        const char* name;
        std::string contents;
        const char* warned; // a word of the warning
        int rate;           // what the window takes
        bool news;
        TLanguage language;
    };
    const std::string good = "[General]\nformat=1\nlanguage=en\n[run]\nrate=15\n[view]\nnews=true\n";
    static constexpr char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0[\xff\xfe=\x01\n\0";
    const std::vector<Case> cases = {
        {"binary", std::string(kBinary, sizeof kBinary - 1), "settings file", 60, false,
         TLanguage::Persian},
        {"another program's", "[General]\ntheme=dark\nwindow=3\n", "format", 60, false, TLanguage::Persian},
        {"another version's", "[General]\nformat=7\nlanguage=en\n[run]\nrate=15\n", "format", 60, false,
         TLanguage::Persian},
        {"a rate not offered", "[General]\nformat=1\n[run]\nrate=7\n[view]\nnews=true\n", "run/rate", 60, true,
         TLanguage::Persian},
        {"a language not known", "[General]\nformat=1\nlanguage=de\n[run]\nrate=15\n", "language", 15, false,
         TLanguage::Persian},
        {"a toggle that is no toggle", "[General]\nformat=1\n[view]\nnews=maybe\n", "view/news", 60, false,
         TLanguage::Persian},
        {"a geometry that is no geometry", good + "[window]\ngeometry=@ByteArray(garbage)\ndocks=12\n",
         "window/docks", 15, true, TLanguage::English},
        {"recent files that are no list", good + "[files]\nrecent=@ByteArray(abc)\n",
         "files/recent", 15, true, TLanguage::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        dir.Write("antsim.ini", c.contents);
        QSettings settings(SettingsFile(dir), QSettings::IniFormat);
        QStringList warnings;
        const TWindowSettings read = ReadWindowSettings(settings, warnings);
        ASSERT_FALSE(warnings.isEmpty());
        EXPECT_TRUE(warnings.join('\n').contains(SettingsFile(dir))) << warnings.join('\n').toStdString();
        EXPECT_TRUE(warnings.join('\n').contains(QLatin1String(c.warned))) << warnings.join('\n').toStdString();
        EXPECT_EQ(read.Rate, c.rate);
        EXPECT_EQ(read.News, c.news);
        EXPECT_EQ(read.Language, c.language);

        // Whatever came through goes on a window without harm.
        const auto window = MakeWindow();
        ApplyWindowSettings(*window, read, warnings);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(window->Run.Rate(), c.rate);
        EXPECT_EQ(window->Form->Observe->NewsAction->isChecked(), c.news);
    }
}

// A first start: no file, no warning, every default.
TEST(WindowSettingsTest, NoFileGivesTheDefaultsQuietly)
{
    TTempDir dir;
    QSettings settings(SettingsFile(dir), QSettings::IniFormat);
    QStringList warnings;
    const TWindowSettings read = ReadWindowSettings(settings, warnings);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(read.Rate, kDefaultRunRate);
    EXPECT_EQ(read.Language, TLanguage::Persian);
    EXPECT_TRUE(read.RecentFiles.isEmpty());
    EXPECT_TRUE(read.Geometry.isEmpty());
}

// Closing writes the settings over whatever the file held, and says so only when the file does not
// hold them afterwards: a file that did not read at the start is no failure to write.
TEST(WindowSettingsTest, SavingTellsWhetherTheFileHoldsTheSettingsNow)
{
    static constexpr char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0[\xff\xfe=\x01\n\0";
    TWindowSettings values;
    values.Rate = 15;
    values.RecentFiles = {QStringLiteral("/tmp/a.antstate")};
    struct Case {
        const char* name;
        std::string contents; // of the file before
        bool folderIsAFile;   // the settings file's folder is no folder: nothing can be written
        bool saved;
    };
    const Case cases[] = {
        {"no file", "", false, true},
        {"a damaged file", std::string(kBinary, sizeof kBinary - 1), false, true},
        {"another program's", "[General]\ntheme=dark\n", false, true},
        {"nowhere to write", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        QString file = SettingsFile(dir);
        if (c.folderIsAFile) {
            dir.Write("folder", "a file");
            file = QString::fromStdString((dir.path() / "folder" / "antsim.ini").string());
        } else if (!c.contents.empty()) {
            dir.Write("antsim.ini", c.contents);
        }
        QSettings settings(file, QSettings::IniFormat);
        QStringList warnings;
        (void)ReadWindowSettings(settings, warnings);
        EXPECT_EQ(SaveWindowSettings(settings, values), c.saved);
        if (!c.saved)
            continue;
        QSettings again(file, QSettings::IniFormat);
        warnings.clear();
        const TWindowSettings read = ReadWindowSettings(again, warnings);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        EXPECT_EQ(read.Rate, 15);
        EXPECT_EQ(read.RecentFiles, values.RecentFiles);
    }
}
