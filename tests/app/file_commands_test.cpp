// The window's files: dialogs in the folder last used with a name from the seed and the frame, saves
// confirmed in the status bar, the recent files, states told from sessions, failures said in
// Persian, and the video of the frames run so far.

#include "app/file_commands.h"
#include "app/file_dialogs.h"
#include "app/frame_pacer.h"
#include "app/language.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/texts.h"
#include "simulation/session.h"
#include "simulation/world.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace antsim;

namespace {

namespace fs = std::filesystem;

// Answers the next modal dialog while the code under test waits on it: a file dialog (noting the
// folder it opened in and the name it suggested, then choosing `choose`, or that name when empty,
// or cancelling) or a message box (noting its text and details, then OK).
class DialogAnswer {
public:
    static inline const QString kCancel = QStringLiteral("cancel");

    explicit DialogAnswer(QString choose = {}) : choose_(std::move(choose))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(10);
    }

    bool seen = false;
    QString folder, suggested, text, details;
    /// A file dialog is answered only once this says so (the run goes on meanwhile).
    std::function<bool()> Ready;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!seen)
                suggested = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            seen = true;
            if (Ready && !Ready())
                return;
            folder = dialog->directory().absolutePath();
            if (choose_ == kCancel) {
                dialog->reject();
                return;
            }
            // A path elsewhere is typed in full, as a user would: selecting it would move the
            // dialog to its folder, which the dialog's model reads on another thread.
            if (!choose_.isEmpty())
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(choose_);
            else
                dialog->selectFile(dialog->directory().filePath(suggested));
            static_cast<QDialog*>(dialog)->accept(); // the dialog's own, as its Save button does
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen = true;
            text = box->text();
            details = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        }
    }

    QString choose_;
    QTimer poll_;
};

QString Path(const fs::path& path) { return QString::fromStdString(path.string()); }

// The text with every left-to-right run set apart in it (a file name) taken out.
QString OutsideRuns(QString text)
{
    for (qsizetype start; (start = text.indexOf(QChar(0x2066))) >= 0;)
        text.remove(start, text.indexOf(QChar(0x2069), start) - start + 1);
    return text;
}

bool HasLatinLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
}

} // namespace

// Each save dialog opens in the folder last used and suggests a name from the seed and the frame;
// the save lands there, is said in the status bar and heads the recent files.
TEST(FileCommandsTest, SaveDialogsSuggestANameInTheLastFolderAndTheSaveIsConfirmed)
{
    struct Case {
        QAction* TMainWindow::*action;
        const char* name;
        bool recent;
    };
    const Case cases[] = {
        {&TMainWindow::SaveStateAction, "antsim-seed7-frame000012.antstate", true},
        {&TMainWindow::SaveSessionAction, "antsim-seed7-frame000012.antsession", true},
        {&TMainWindow::SavePictureAction, "antsim-seed7-frame000012.png", false},
    };
    TTempDir dir;
    const auto window = MakePausedWindow(7, 12);
    window->Files->SetLastFolder(Path(dir.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswer answer;
        (window.get()->*c.action)->trigger();
        ASSERT_TRUE(answer.seen);
        EXPECT_EQ(answer.folder, Path(dir.path()));
        EXPECT_EQ(answer.suggested, QString::fromLatin1(c.name));
        EXPECT_TRUE(fs::is_regular_file(dir.path() / c.name));
        EXPECT_TRUE(window->NoticeLabel->text().contains(QString::fromLatin1(c.name)))
            << window->NoticeLabel->text().toStdString();
        EXPECT_EQ(!window->Files->RecentFiles().isEmpty() &&
                      window->Files->RecentFiles().front() == Path(dir.path() / c.name),
                  c.recent);
    }
    // A file chosen elsewhere makes that folder the next dialogs' folder.
    fs::create_directory(dir.path() / "other");
    {
        DialogAnswer answer(Path(dir.path() / "other" / "mine.antstate"));
        window->SaveStateAction->trigger();
        ASSERT_TRUE(fs::is_regular_file(dir.path() / "other" / "mine.antstate"));
    }
    EXPECT_EQ(window->Files->LastFolder(), Path(dir.path() / "other"));
    DialogAnswer answer(DialogAnswer::kCancel);
    window->OpenStateAction->trigger();
    EXPECT_EQ(answer.folder, Path(dir.path() / "other"));
}

// A save takes the frame shown when it was asked for, which its suggested name tells, though the
// run goes on while the dialog is open: the state, the session and the picture.
TEST(FileCommandsTest, ASaveHoldsTheFrameAskedForWhileTheRunGoesOn)
{
    TTempDir dir;
    const auto window = MakeTestWindow(3);
    window->show();
    window->Files->SetLastFolder(Path(dir.path()));
    TRunController& run = window->Run;
    const auto askedAt = [](const QString& name) {
        const qsizetype at = name.indexOf(QLatin1String("frame")) + 5;
        return name.mid(at, 6).toLongLong();
    };
    for (QAction* TMainWindow::*action :
         {&TMainWindow::SaveStateAction, &TMainWindow::SaveSessionAction, &TMainWindow::SavePictureAction}) {
        run.SetPaused(false);
        DialogAnswer answer;
        int64_t asked = -1;
        // The dialog is answered once the run is ten frames beyond the frame asked at.
        answer.Ready = [&] {
            asked = askedAt(answer.suggested);
            return run.World().Frame >= asked + 10;
        };
        const int64_t before = run.World().Frame;
        (window.get()->*action)->trigger();
        ASSERT_TRUE(answer.seen);
        SCOPED_TRACE(answer.suggested.toStdString());
        EXPECT_GE(asked, before);
        EXPECT_GE(run.World().Frame, asked + 10);
        const fs::path saved = dir.path() / answer.suggested.toStdString();
        run.SetPaused(true);
        if (action == &TMainWindow::SaveStateAction) {
            TWorld world;
            world.Create(run.World().Pictures);
            ASSERT_TRUE(world.Load(saved.string()).IsOk());
            EXPECT_EQ(world.Frame, asked);
        } else if (action == &TMainWindow::SaveSessionAction) {
            TSession session;
            ASSERT_TRUE(ReadSession(saved.string(), session).IsOk());
            EXPECT_EQ(session.End.value_or(-1), asked);
        } else {
            const QImage picture(Path(saved));
            run.GoTo(asked);
            run.Show();
            ASSERT_NE(window->Form->Shown(), nullptr);
            EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB888) ==
                        window->Form->Shown()->convertToFormat(QImage::Format_RGB888))
                << "the picture is not the frame asked at";
        }
    }
}

// The recent files: the last eight, most recent first, each once; one no longer there leaves the
// list when chosen; the menu shows the list and opens from it.
TEST(FileCommandsTest, RecentFilesKeepTheLastEightAndOpenFromTheMenu)
{
    TTempDir dir;
    const auto window = MakePausedWindow(0, 3);
    TFileCommands& files = *window->Files;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(files.SaveStateTo((dir.path() / ("s" + std::to_string(i) + ".antstate")).string()));
    ASSERT_EQ(files.RecentFiles().size(), TFileCommands::kMaxRecentFiles);
    EXPECT_EQ(files.RecentFiles().front(), Path(dir.path() / "s9.antstate"));
    EXPECT_EQ(files.RecentFiles().back(), Path(dir.path() / "s2.antstate"));
    ASSERT_TRUE(files.SaveStateTo((dir.path() / "s5.antstate").string()));
    EXPECT_EQ(files.RecentFiles().front(), Path(dir.path() / "s5.antstate"));
    EXPECT_EQ(files.RecentFiles().count(Path(dir.path() / "s5.antstate")), 1);

    QMenu& menu = *window->Menu->RecentMenu;
    ASSERT_EQ(menu.actions().size(), TFileCommands::kMaxRecentFiles + 2); // the files, a line, "clear"
    EXPECT_TRUE(menu.actions().front()->text().startsWith(QStringLiteral("s5.antstate")));
    // Opened from the menu: the state saved at frame 3, though the run went on since.
    for (int i = 0; i < 4; ++i)
        window->Run.StepForwardOnce();
    menu.actions().front()->trigger();
    EXPECT_EQ(window->Run.World().Frame, 3);

    fs::remove(dir.path() / "s9.antstate");
    files.OpenRecent(Path(dir.path() / "s9.antstate"));
    EXPECT_FALSE(files.RecentFiles().contains(Path(dir.path() / "s9.antstate")));
    EXPECT_TRUE(window->NoticeLabel->text().contains(QStringLiteral("s9.antstate")));

    files.ClearRecentFiles();
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_FALSE(menu.actions().front()->isEnabled());
}

// A file given on the command line or by a file manager is opened as what it is: a session by its
// ending or its first line, a state otherwise.
TEST(FileCommandsTest, OpenFileTellsStatesFromSessions)
{
    TTempDir dir;
    const auto window = MakePausedWindow(0, 5);
    TFileCommands& files = *window->Files;
    ASSERT_TRUE(files.SaveStateTo((dir.path() / "five.bin").string()));
    ASSERT_TRUE(files.SaveSessionTo((dir.path() / "five.txt").string()));
    window->Run.Reset();

    ASSERT_TRUE(files.OpenFile((dir.path() / "five.bin").string()));
    EXPECT_EQ(window->Run.World().Frame, 5);
    EXPECT_FALSE(window->Run.Replaying());

    window->Run.Reset();
    ASSERT_TRUE(files.OpenFile((dir.path() / "five.txt").string()));
    EXPECT_TRUE(window->Run.Replaying()) << "a session, played back";
}

// Files that cannot be opened or written are said in Persian: what failed, the file, and why, with
// the program's English words in the details; in English, the English words.
TEST(FileCommandsTest, FailuresAreSaidInPersianWithTheEnglishInTheDetails)
{
    TTempDir dir;
    const auto window = MakePausedWindow(0, 2);
    TFileCommands& files = *window->Files;
    ASSERT_TRUE(files.SaveStateTo((dir.path() / "good.antstate").string()));
    std::string state;
    {
        std::ifstream in(dir.path() / "good.antstate", std::ios::binary);
        state.assign(std::istreambuf_iterator<char>(in), {});
    }
    dir.Write("empty.antstate", "");
    dir.Write("text.antstate", "hello, world");
    dir.Write("cut.antstate", state.substr(0, state.size() / 2));
    fs::create_directory(dir.path() / "folder.antstate");
    dir.Write("nul.antsession", std::string("antsim-session 1\n0:count:5\0\n", 29));
    dir.Write("latin1.antsession", "antsim-session 1\n0:count:\xe9\n");
    dir.Write("other.antsession", "hello\n");
    dir.Write("early.antsession", "antsim-session 2\n400:fork\n[2] 100:cut\n");

    struct Case {
        const char* file;
        bool session;
        bool save;
        const char* said; // part of the Persian
    };
    const Case cases[] = {
        {"missing.antstate", false, false, "پرونده پیدا نشد"},
        {"empty.antstate", false, false, "پرونده خالی است"},
        {"text.antstate", false, false, "وضعیتِ ذخیره‌شدهٔ این برنامه نیست"},
        {"cut.antstate", false, false, "ناقص است"},
        {"folder.antstate", false, false, "این یک پوشه است"},
        {"nul.antsession", true, false, "داده‌ای دودویی"},
        {"latin1.antsession", true, false, "متن UTF-8 نیست"},
        {"other.antsession", true, false, "جلسهٔ این برنامه نیست"},
        {"early.antsession", true, false, "آیندهٔ دوم به فریم 100 برمی‌گردد، پیش از فریم 400"},
        {"no-such-folder/new.antstate", false, true, "وضعیت در"},
        {"no-such-folder/new.antsession", true, true, "جلسه در"},
    };
    for (const TLanguage language : {TLanguage::Persian, TLanguage::English}) {
        ASSERT_TRUE(ApplyLanguage(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const std::string path = (dir.path() / c.file).string();
            DialogAnswer answer;
            const bool done = c.save ? (c.session ? files.SaveSessionTo(path) : files.SaveStateTo(path))
                                     : (c.session ? files.OpenSessionFrom(path) : files.OpenStateFrom(path));
            EXPECT_FALSE(done);
            ASSERT_TRUE(answer.seen);
            const QString name = QString::fromStdString(path);
            if (language == TLanguage::English) {
                EXPECT_TRUE(answer.text.contains(name)) << answer.text.toStdString();
                EXPECT_TRUE(answer.details.isEmpty());
                continue;
            }
            EXPECT_TRUE(answer.text.contains(QChar(0x2066) + name + QChar(0x2069))) << answer.text.toStdString();
            EXPECT_TRUE(answer.text.contains(QString::fromUtf8(c.said))) << answer.text.toStdString();
            EXPECT_FALSE(answer.text.contains(QString::fromUtf8("جزئیات")))
                << "every part known: " << answer.text.toStdString() << " / " << answer.details.toStdString();
            EXPECT_FALSE(HasLatinLetter(OutsideRuns(answer.text).remove(QStringLiteral("UTF-8"))))
                << answer.text.toStdString();
            EXPECT_TRUE(answer.details.contains(name)) << answer.details.toStdString();
            EXPECT_TRUE(answer.details.startsWith(QStringLiteral("Cannot "))) << answer.details.toStdString();
        }
    }
    RemoveTranslations();
}

// Saving over an earlier file on a full disk: no "saved", the box says why, and the earlier file keeps
// every byte. Saving through a symbolic link writes the file it leads to; the link stays.
TEST(FileCommandsTest, SavesOnAFullDiskKeepTheEarlierFileAndSavesGoThroughLinks)
{
    TTempDir dir;
    const auto window = MakePausedWindow(0, 2);
    TFileCommands& files = *window->Files;
    const struct {
        const char* Name;
        std::function<bool(const std::string&)> Save;
    } saves[] = {
        {"a.antstate", [&](const std::string& path) { return files.SaveStateTo(path); }},
        {"a.antsession", [&](const std::string& path) { return files.SaveSessionTo(path); }},
        {"a.png", [&](const std::string& path) { return files.SavePictureTo(path); }},
    };
    const std::string earlier = "antsim-session 1\nend 30\n0:reset\n";
    for (const TLanguage language : {TLanguage::English, TLanguage::Persian}) {
        ASSERT_TRUE(ApplyLanguage(language));
        for (const auto& save : saves) {
            SCOPED_TRACE(save.Name);
            dir.Write(save.Name, earlier);
            const std::string path = (dir.path() / save.Name).string();
            window->NoticeLabel->clear();
            DialogAnswer answer;
            bool saved = true;
            {
                const TFullDisk full;
                saved = save.Save(path);
            }
            EXPECT_FALSE(saved);
            ASSERT_TRUE(answer.seen);
            EXPECT_TRUE(window->NoticeLabel->text().isEmpty()) << window->NoticeLabel->text().toStdString();
            EXPECT_EQ(FileBytes(path), earlier);
            EXPECT_TRUE(answer.text.contains(QString::fromStdString(path))) << answer.text.toStdString();
            const char* why = language == TLanguage::English ? "File too large" : "بزرگ‌تر می‌شود";
            EXPECT_TRUE(answer.text.contains(QString::fromUtf8(why))) << answer.text.toStdString();
        }
    }
    RemoveTranslations();

    fs::create_directory(dir.path() / "elsewhere");
    for (const auto& save : saves) {
        SCOPED_TRACE(save.Name);
        const fs::path target = dir.path() / "elsewhere" / save.Name;
        const fs::path link = dir.path() / (std::string("link-") + save.Name);
        std::ofstream(target) << "old";
        fs::create_symlink(target, link);
        ASSERT_TRUE(save.Save(link.string()));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_NE(FileBytes(target), "old");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "elsewhere"), {}), 3) << "a part file is left";
}

// Ctrl+E: a video of the frames run so far, made by the runner while the window goes on.
TEST(FileCommandsTest, VideoOfTheFramesRunSoFar)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    TTempDir dir;
    const auto window = MakePausedWindow();
    TFileCommands& files = *window->Files;
    files.RunnerPath = QStringLiteral(ANTSIM_RUN_PATH);
    files.DataDir = GeneratedDataDir().string();
    EXPECT_FALSE(files.ExportVideoTo((dir.path() / "none.gif").string())) << "no frame has run";
    EXPECT_EQ(window->NoticeLabel->text(), QString::fromUtf8(kNothingToExport));

    for (int i = 0; i < 12; ++i)
        window->Run.StepForwardOnce();
    window->Run.StepBackOnce(); // the frames run so far, not the frame shown
    ASSERT_TRUE(files.ExportVideoTo((dir.path() / "run.gif").string()));
    EXPECT_TRUE(files.ExportingVideo());
    window->Run.StepForwardOnce(); // the window goes on meanwhile
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files.ExportingVideo(); }, 120000));
    ASSERT_TRUE(fs::is_regular_file(dir.path() / "run.gif"));
    EXPECT_TRUE(window->NoticeLabel->text().contains(QStringLiteral("run.gif")));
    const QImage first(Path(dir.path() / "run.gif"));
    EXPECT_EQ(first.size(), QSize(800, 600));

    // A runner that is not there is said plainly.
    files.RunnerPath = Path(dir.path() / "antsim-run");
    DialogAnswer answer;
    EXPECT_FALSE(files.ExportVideoTo((dir.path() / "again.gif").string()));
    EXPECT_TRUE(answer.text.contains(QStringLiteral("antsim-run"))) << answer.text.toStdString();
}

// A named pipe given to open (on the command line or from the recent files), whatever its name, is
// refused with the reason and never waited on: nothing would ever be written into it.
TEST(FileCommandsTest, ANamedPipeIsRefusedWithoutWaitingOnIt)
{
    TTempDir dir;
    const auto window = MakePausedWindow(0, 2);
    TFileCommands& files = *window->Files;
    for (const char* name : {"pipe", "pipe.antsession", "pipe.antstate"}) {
        SCOPED_TRACE(name);
        const fs::path pipe = dir.path() / name;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        // Should the window open the pipe to read, it would wait for a writer: after a while the
        // watchdog opens one, so that the test ends and says so.
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false, released = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            while (!done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }))
                if (const int end = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); end >= 0) {
                    released = true;
                    ::close(end);
                }
        });
        for (const bool recent : {false, true}) {
            DialogAnswer answer;
            if (recent)
                files.OpenRecent(Path(pipe));
            else
                EXPECT_FALSE(files.OpenFile(pipe.string()));
            EXPECT_TRUE(answer.seen);
            EXPECT_TRUE(answer.details.contains(QStringLiteral("not a plain file"))) << answer.details.toStdString();
        }
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        watchdog.join();
        EXPECT_FALSE(released) << "the window waited on the pipe";
        EXPECT_EQ(window->Run.World().Frame, 2);
        EXPECT_FALSE(window->Run.Replaying());
    }
}

// The Persian window's file dialogs say everything in Persian, Qt's words its Persian catalogue
// lacks included: the columns' titles, the kinds, the sizes and the dates, each laid out so that
// right to left does not scramble it; and a key's name such as Space. The English window keeps
// Qt's own words.
TEST(FileCommandsTest, PersianFileDialogAndKeyNamesHaveNoEnglishWord)
{
    const std::unique_ptr<TMainWindow> window = MakeTestWindow();
    const fs::path folder = fs::path(QDir::tempPath().toStdString()) / ("antsim-dialog-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "older runs");
    std::ofstream(folder / "run.antstate") << std::string(5000, 'x');
    std::ofstream(folder / "notes.txt") << "ants\n";

    for (const TLanguage language : {TLanguage::Persian, TLanguage::English}) {
        ASSERT_TRUE(ApplyLanguage(language));
        const bool persian = language == TLanguage::Persian;
        EXPECT_EQ(QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText),
                  persian ? QStringLiteral("فاصله") : QStringLiteral("Space"));

        QStringList headers, cells;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            if (!view)
                return;
            // Once the folder's three entries are read, with their sizes and dates.
            const QAbstractItemModel* model = view->model();
            const QModelIndex root = view->rootIndex();
            if (model->rowCount(root) < 3)
                return;
            for (int row = 0; row < 3; ++row)
                if (model->index(row, 3, root).data().toString().isEmpty())
                    return;
            for (int column = 0; column < 4; ++column)
                headers << model->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < 3; ++row)
                for (int column = 1; column < 4; ++column)
                    cells << model->index(row, column, root).data().toString();
            dialog->reject();
        });
        poll.start(10);
        AskOpenFileName(window.get(), QStringLiteral("open"), Path(folder), QStringLiteral("*"));
        poll.stop();
        ASSERT_EQ(headers.size(), 4);
        ASSERT_EQ(cells.size(), 9);
        if (!persian) {
            EXPECT_TRUE(headers.contains(QStringLiteral("Size"))) << headers.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(cells.join(QLatin1Char(' ')).contains(QStringLiteral("KiB")));
            continue;
        }
        for (const QString& header : headers)
            EXPECT_FALSE(HasLatinLetter(header)) << header.toStdString();
        // A file's ending (TXT) is the one Latin word, set apart as a left-to-right run.
        for (const QString& cell : cells)
            EXPECT_FALSE(HasLatinLetter(OutsideRuns(cell)) || HasLatinLetter(cell.section(QChar(0x2066), 0, 0)))
                << cell.toStdString();
        EXPECT_TRUE(cells.contains(PersianFileSize(5000))) << cells.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(cells.contains(QStringLiteral("پوشه")));
    }
    ASSERT_TRUE(ApplyLanguage(TLanguage::Persian));
    fs::remove_all(folder);
}

// Sizes in Persian units and digits, the number kept whole in its own left-to-right run after a
// right-to-left mark, so that the unit stays at its left in a right-to-left line.
TEST(FileCommandsTest, PersianFileSizes)
{
    const struct {
        qint64 Bytes;
        const char* Shown;
    } cases[] = {
        {0, "۰ بایت"},
        {1023, "۱٬۰۲۳ بایت"},
        {5000, "۴٫۹ کیلوبایت"},
        {1536 * 1024, "۱٫۵ مگابایت"},
        {50LL * 1024 * 1024, "۵۰ مگابایت"},
        {3LL << 40, "۳٫۰ ترابایت"},
    };
    for (const auto& c : cases) {
        QString plain = PersianFileSize(c.Bytes);
        ASSERT_TRUE(plain.startsWith(QChar(0x200F)) && plain.contains(QChar(0x2066)) && plain.contains(QChar(0x2069)))
            << plain.toStdString();
        plain.remove(QChar(0x200F)).remove(QChar(0x2066)).remove(QChar(0x2069));
        EXPECT_EQ(plain.toStdString(), c.Shown) << c.Bytes;
    }
}

// The chart's menu saves its lines as CSV and its picture as PNG, each as they stood when asked,
// though the run goes on (past another sample) while the dialog is open.
TEST(FileCommandsTest, TheChartsDataAndPictureAreSavedAsTheyStoodWhenAsked)
{
    TTempDir dir;
    const auto window = MakePausedWindow(5, 0);
    window->Files->SetLastFolder(Path(dir.path()));
    TObserveControls& observe = *window->Form->Observe;
    observe.ChartAction->setChecked(true);
    for (int i = 0; i < 350; ++i)
        window->Run.StepForwardOnce();
    window->RateBox->setCurrentIndex(kRunRateCount - 1); // as fast as it goes
    const QList<QAction*> commands = observe.Chart->actions();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(observe.Chart->contextMenuPolicy(), Qt::ActionsContextMenu);
    for (QAction* command : commands) {
        const bool csv = command->objectName() == QLatin1String("SaveChartDataAction");
        SCOPED_TRACE(command->objectName().toStdString());
        const std::vector<TSeriesSample> samplesAsked = observe.Samples;
        const QSize chartSize = observe.Chart->size();
        window->Run.SetPaused(false);
        DialogAnswer answer;
        answer.Ready = [&] { return observe.Samples.size() > samplesAsked.size(); };
        command->trigger();
        window->Run.SetPaused(true);
        ASSERT_TRUE(answer.seen);
        ASSERT_TRUE(answer.suggested.endsWith(csv ? QLatin1String(".csv") : QLatin1String(".png")))
            << answer.suggested.toStdString();
        const fs::path saved = dir.path() / answer.suggested.toStdString();
        if (csv) {
            std::ifstream in(saved);
            const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(written, ChartCsv(samplesAsked));
            EXPECT_NE(written, ChartCsv(observe.Samples)) << "a sample taken while the dialog was open";
            EXPECT_GE(std::count(written.begin(), written.end(), '\n'), 3);
        } else {
            const QImage picture(Path(saved));
            EXPECT_EQ(picture.size(), chartSize);
        }
    }
}
