// Nothing lost on closing: with work saved nowhere (actions since the session was last saved, or
// two futures compared) Quit and the close button ask whether to save it, quit without saving or
// cancel; a session recorded to a file is saved as it goes; a close from the program itself (a
// termination signal) does not ask. Ending a comparison can be cancelled too.

#include "app/comparison.h"
#include "app/file_commands.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/playfield_view.h"
#include "app/radio_group.h"
#include "app/texts.h"
#include "simulation/action.h"
#include "simulation/session.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <filesystem>
#include <gtest/gtest.h>

using namespace antsim;

namespace {

namespace fs = std::filesystem;

// Answers every message box that comes up while it lives: with the button whose object name is
// `button`, or with Escape when that is empty; a file dialog is given `path`, or cancelled when
// that is empty. Notes what each box said.
class Answer {
public:
    explicit Answer(QString button, QString path = {}) : button_(std::move(button)), path_(std::move(path))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(10);
    }

    int boxes = 0;
    bool fileDialog = false;
    QString box, text;
    QStringList buttons;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            fileDialog = true;
            if (path_.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path_);
            static_cast<QDialog*>(dialog)->accept();
        } else if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            ++boxes;
            box = message->objectName();
            text = message->text();
            buttons.clear();
            for (QAbstractButton* b : message->buttons())
                buttons << b->text();
            if (button_.isEmpty()) {
                QTest::keyClick(message, Qt::Key_Escape);
                return;
            }
            if (auto* b = message->findChild<QAbstractButton*>(button_))
                b->click();
        }
    }

    QString button_, path_;
    QTimer poll_;
};

void ActOn(TMainWindow& window)
{
    ASSERT_TRUE(window.Run.Act(*ParseAction("0:food:300,300")));
}

// The close button or the window manager: a spontaneous close event. Returns whether the window
// took it (and closed).
bool CloseButton(TMainWindow& window)
{
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(&window, &event); // as delivered from the window system

    return event.isAccepted();
}

QString Path(const fs::path& path) { return QString::fromStdString(path.string()); }

class ClosingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        RemoveTranslations();
        QApplication::processEvents();
    }
};

} // namespace

// Quit with nothing to lose closes at once; with actions saved nowhere it asks, and Cancel (or
// Escape) keeps the window and the run, "quit without saving" closes.
TEST_F(ClosingTest, QuitAsksOnlyWhenActionsAreSavedNowhere)
{
    {
        const auto window = MakePausedWindow(0, 5);
        Answer answer(QStringLiteral("UnsavedCancelButton"));
        window->QuitAction->trigger();
        EXPECT_EQ(answer.boxes, 0) << "nothing done: nothing to ask";
        EXPECT_FALSE(window->isVisible());
    }
    struct Case {
        const char* button; // empty: Escape
        bool closes;
    };
    for (const Case c : {Case{"UnsavedCancelButton", false}, Case{"", false}, Case{"UnsavedDiscardButton", true}}) {
        SCOPED_TRACE(c.button);
        const auto window = MakePausedWindow(0, 5);
        ActOn(*window);
        const std::string state = window->Run.World().SaveState();
        Answer answer(QString::fromLatin1(c.button));
        window->QuitAction->trigger();
        EXPECT_EQ(answer.boxes, 1);
        EXPECT_EQ(answer.box, QStringLiteral("UnsavedBox"));
        EXPECT_EQ(answer.text, Tr(kUnsavedQuestion));
        EXPECT_EQ(answer.buttons.size(), 3);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_TRUE(window->Run.World().SaveState() == state) << "the run is as it was";
    }
}

// Save in the question saves the session (the window then closes); a save dialog cancelled keeps
// the window. A session saved, or recorded to a file, leaves nothing to ask, until the next action.
TEST_F(ClosingTest, SaveInTheQuestionSavesTheSessionAndSavedOrRecordedWorkIsNotAskedAbout)
{
    TTempDir dir;
    {
        const auto window = MakePausedWindow(0, 5);
        ActOn(*window);
        Answer cancelled(QStringLiteral("UnsavedSaveButton"));
        window->QuitAction->trigger();
        EXPECT_TRUE(cancelled.fileDialog);
        EXPECT_TRUE(window->isVisible()) << "the save was cancelled: the window stays";
    }
    {
        const auto window = MakePausedWindow(0, 5);
        ActOn(*window);
        const fs::path saved = dir.path() / "kept.antsession";
        Answer answer(QStringLiteral("UnsavedSaveButton"), Path(saved));
        window->QuitAction->trigger();
        EXPECT_FALSE(window->isVisible());
        TSession session;
        ASSERT_TRUE(ReadSession(saved.string(), session).IsOk());
        EXPECT_EQ(session.Actions().size(), 1u);
        EXPECT_EQ(session.End.value_or(-1), 5);
    }
    {
        const auto window = MakePausedWindow(0, 5);
        ActOn(*window);
        ASSERT_TRUE(window->Files->SaveSessionTo((dir.path() / "saved.antsession").string()));
        EXPECT_FALSE(window->HasUnsavedWork());
        window->Run.StepForwardOnce();
        EXPECT_FALSE(window->HasUnsavedWork()) << "a frame on is no new work";
        ActOn(*window);
        EXPECT_TRUE(window->HasUnsavedWork());
        ASSERT_TRUE(window->Files->OpenSessionFrom((dir.path() / "saved.antsession").string()));
        EXPECT_FALSE(window->HasUnsavedWork()) << "what was opened is saved";
    }
    {
        const auto window = MakePausedWindow(0, 5);
        ASSERT_TRUE(window->Run.RecordTo((dir.path() / "recorded.antsession").string()).IsOk());
        ActOn(*window);
        Answer answer(QStringLiteral("UnsavedCancelButton"));
        window->QuitAction->trigger();
        EXPECT_EQ(answer.boxes, 0) << "a recording is saved as it goes";
        EXPECT_FALSE(window->isVisible());
    }
}

// The close button asks as Quit does; a close from the program itself (as on SIGTERM) does not.
// Two futures compared ask with no action taken, and say so; in English the question is English.
TEST_F(ClosingTest, TheCloseButtonAsksAComparisonAsksAndTheProgramsOwnCloseDoesNot)
{
    {
        const auto window = MakePausedWindow(0, 5);
        ActOn(*window);
        Answer answer(QStringLiteral("UnsavedCancelButton"));
        EXPECT_FALSE(CloseButton(*window));
        EXPECT_EQ(answer.boxes, 1);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->close()) << "the program's own close asks nothing";
        EXPECT_EQ(answer.boxes, 1);
    }
    ASSERT_TRUE(ApplyLanguage(TLanguage::English));
    const auto window = MakePausedWindow(0, 5);
    window->CompareAction->trigger();
    ASSERT_TRUE(window->Compare->Active());
    {
        Answer answer(QStringLiteral("UnsavedCancelButton"));
        EXPECT_FALSE(CloseButton(*window));
        EXPECT_EQ(answer.boxes, 1);
        EXPECT_EQ(answer.text, Tr(kUnsavedComparisonQuestion));
        EXPECT_EQ(answer.text.toStdString(),
                  "Two futures are being compared, and the second is not saved anywhere. Save both in one "
                  "session before quitting?");
        EXPECT_TRUE(answer.buttons.contains(QStringLiteral("Quit without saving")));
        EXPECT_TRUE(window->Compare->Active());
    }
    // Both futures saved: nothing to ask, until the second is acted on.
    TTempDir dir;
    ASSERT_TRUE(window->Files->SaveSessionTo((dir.path() / "both.antsession").string()));
    EXPECT_FALSE(window->HasUnsavedWork());
    window->StepForwardAction->trigger();
    EXPECT_FALSE(window->HasUnsavedWork()) << "a frame on is no new work";
    window->Form->RadioGroup1->SetItemIndex(kToolFood);
    window->Compare->View->Pressed(QPoint(300, 300));
    EXPECT_TRUE(window->HasUnsavedWork()) << "the second future acted on";
    Answer answer(QStringLiteral("UnsavedDiscardButton"));
    EXPECT_TRUE(CloseButton(*window));
}

// "Which future stays" can be cancelled, by its button or Escape: both futures go on.
TEST_F(ClosingTest, EndingAComparisonCanBeCancelled)
{
    const auto window = MakePausedWindow(0, 5);
    window->CompareAction->trigger();
    ASSERT_TRUE(window->Compare->Active());
    for (const char* button : {"KeepCancelButton", ""}) {
        SCOPED_TRACE(button);
        Answer answer(QString::fromLatin1(button));
        window->CompareAction->trigger();
        EXPECT_EQ(answer.box, QStringLiteral("KeepBox"));
        EXPECT_TRUE(answer.buttons.contains(Tr(kCancelButton)));
        EXPECT_TRUE(window->Compare->Active());
        EXPECT_TRUE(window->CompareAction->isChecked());
        window->StepForwardAction->trigger();
        EXPECT_EQ(window->Compare->Second()->World().Frame, window->Run.World().Frame);
    }
    Answer answer(QStringLiteral("KeepFirstButton"));
    window->CompareAction->trigger();
    EXPECT_FALSE(window->Compare->Active());
    EXPECT_FALSE(window->CompareAction->isChecked());
}
