// The program's window around the designed form: the form unchanged between the tool bar and the
// status bar, time in the user's hands (pause, one frame forward and back, reset, the timeline,
// the run rate) with keys and controls, refused entries shown as such, and a window that opens on
// the screen.

#include "app/language.h"
#include "app/main_window.h"
#include "app/playfield_view.h"
#include "app/radio_group.h"

#include "app/texts.h"
#include "simulation/session.h"
#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace antsim;

namespace {

std::string DataDir() { return GeneratedDataDir().string(); }

class MainWindowTest : public ::testing::Test {
protected:
    // A created window, shown and active so that its shortcuts answer, its frames running.
    static std::unique_ptr<TMainWindow> MakeWindow()
    {
        auto window = std::make_unique<TMainWindow>();
        const TStatus status = window->Create(DataDir());
        EXPECT_TRUE(status.IsOk()) << status.Message();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    // A created window, paused and reset to frame 0 (frames may have run before the pause), with
    // `frames` frames stepped one by one.
    static std::unique_ptr<TMainWindow> MakePausedWindow(int frames = 0)
    {
        auto window = MakeWindow();
        Key(*window, Qt::Key_Space);
        EXPECT_TRUE(window->Run.Paused());
        window->Run.Reset();
        for (int i = 0; i < frames; ++i)
            window->Run.StepForwardOnce();
        return window;
    }

    static void Key(TMainWindow& window, int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // A click on the playfield, as the user makes it.
    static void ClickPlayfield(TMainWindow& window, QPoint at)
    {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, window.Form->mapTo(&window, at));
    }

    static std::string FreshState(int frames = 0)
    {
        TWorld fresh;
        EXPECT_TRUE(fresh.Create(DataDir()).IsOk());
        for (int i = 0; i < frames; ++i)
            fresh.Step();
        return fresh.SaveState();
    }
};

} // namespace

TEST_F(MainWindowTest, FormSitsUnchangedBetweenTheToolBarAndTheStatusBar)
{
    const auto window = MakeWindow();
    TForm1& form = *window->Form;
    EXPECT_EQ(window->centralWidget(), &form);
    EXPECT_FALSE(form.isWindow());
    EXPECT_EQ(form.size(), QSize(1056, 600));
    EXPECT_EQ(form.GroupBox1->geometry(), QRect(810, 0, 246, 600));
    EXPECT_EQ(form.Edit1->geometry(), QRect(118, 14, 41, 22));
    EXPECT_EQ(form.x(), 0);
    EXPECT_GT(form.y(), window->TimeBar->geometry().bottom()) << "the tool bar is above the form";
    EXPECT_GT(window->statusBar()->y(), form.geometry().bottom()) << "the status bar is below it";
    EXPECT_EQ(window->width(), form.width());
    EXPECT_EQ(form.Playfield->Scale(), 1) << "at its designed size the playfield shows dot for dot";
    EXPECT_LT(window->minimumSizeHint().width(), window->width()) << "the window can be made smaller";
    EXPECT_LT(window->minimumSizeHint().height(), window->height());

    EXPECT_EQ(window->windowTitle(), FormCaption());
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(window->font().family(), QStringLiteral("Vazirmatn UI"));
    EXPECT_EQ(window->font().pixelSize(), 11);
    for (QAction* action : window->TimeBar->actions()) {
        if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action)) {
            EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
        }
    }
    for (QWidget* control : std::initializer_list<QWidget*>{window->RateBox, window->TimelineSlider, window->FrameBox})
        EXPECT_FALSE(control->toolTip().isEmpty()) << control->objectName().toStdString();
}

TEST_F(MainWindowTest, DefaultRateIsSixtyAndFramesRun)
{
    const auto window = MakeWindow();
    EXPECT_EQ(window->Run.Rate(), 60);
    EXPECT_EQ(window->RateBox->currentText(), QStringLiteral("60"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Run.World().Frame >= 5; }, 5000));
}

TEST_F(MainWindowTest, SpacePausesAndResumesTheFrames)
{
    const auto window = MakeWindow();
    TForm1& form = *window->Form;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Run.World().Frame >= 3; }, 5000));
    Key(*window, Qt::Key_Space);
    EXPECT_TRUE(form.Run.Paused());
    EXPECT_TRUE(window->PauseAction->isChecked());
    EXPECT_EQ(window->RunLabel->text(), QString::fromUtf8(kStatusPaused));
    const int64_t frame = form.Run.World().Frame;
    // Paused, the frame loop stands still: nothing is left to turn it, however long one waits.
    EXPECT_FALSE(form.FramesRunning()) << "no frame runs while paused";
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Run.World().Frame, frame) << "no frame runs while paused";
    Key(*window, Qt::Key_Space);
    EXPECT_FALSE(form.Run.Paused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Run.World().Frame > frame + 2; }, 5000));
}

// Right and Left move exactly one frame, to the state the run had there; the status bar says which.
TEST_F(MainWindowTest, ArrowsStepOneFrameForwardAndBackWhilePaused)
{
    const auto window = MakePausedWindow(3);
    TForm1& form = *window->Form;
    std::vector<std::string> states{form.Run.World().SaveState()};
    for (int i = 1; i <= 3; ++i) {
        Key(*window, Qt::Key_Right);
        ASSERT_EQ(form.Run.World().Frame, 3 + i);
        EXPECT_EQ(window->FrameLabel->text(), QString::fromUtf8(kStatusFrame).arg(3 + i));
        states.push_back(form.Run.World().SaveState());
    }
    for (int i = 2; i >= 0; --i) {
        Key(*window, Qt::Key_Left);
        ASSERT_EQ(form.Run.World().Frame, 3 + i);
        EXPECT_EQ(window->FrameLabel->text(), QString::fromUtf8(kStatusFrame).arg(3 + i));
        EXPECT_TRUE(form.Run.World().SaveState() == states[size_t(i)]) << "frame " << 3 + i;
    }
    // Never before the first frame.
    for (int i = 0; i < 5; ++i)
        Key(*window, Qt::Key_Left);
    EXPECT_EQ(form.Run.World().Frame, 0);
    EXPECT_TRUE(form.Run.World().SaveState() == FreshState());
    // While the frames run, the arrows do not step.
    Key(*window, Qt::Key_Space);
    ASSERT_FALSE(form.Run.Paused());
    for (const int key : {Qt::Key_Right, Qt::Key_Left}) {
        const std::string before = form.Run.World().SaveState();
        Key(*window, key);
        EXPECT_TRUE(form.Run.World().SaveState() == before);
    }
}

TEST_F(MainWindowTest, ResetIsAFreshStartBitForBit)
{
    const auto window = MakePausedWindow(20);
    TForm1& form = *window->Form;
    form.RadioGroup1->SetItemIndex(kToolFood);
    ClickPlayfield(*window, {300, 300});
    form.Edit1->setText(QStringLiteral("1500"));
    form.Button1Click();
    ASSERT_EQ(form.Run.World().Ants.size(), 1500u);

    Key(*window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(form.Run.World().Frame, 0);
    EXPECT_TRUE(form.Run.World().SaveState() == FreshState());
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("2000")) << "the fields show the values in force";
    EXPECT_EQ(window->TimelineSlider->maximum(), 0);
    for (int i = 0; i < 5; ++i)
        Key(*window, Qt::Key_Right);
    EXPECT_TRUE(form.Run.World().SaveState() == FreshState(5));
}

// A frame typed into the frame field is reached exactly; acting there drops the frames after it.
TEST_F(MainWindowTest, TimelineJumpLandsExactlyAndAnActionThereDropsTheLaterFrames)
{
    const auto window = MakePausedWindow();
    TForm1& form = *window->Form;
    std::string at12;
    for (int i = 0; i < 30; ++i) {
        if (form.Run.World().Frame == 12)
            at12 = form.Run.World().SaveState();
        Key(*window, Qt::Key_Right);
    }
    EXPECT_EQ(window->TimelineSlider->maximum(), 30);
    EXPECT_EQ(window->FrameBox->maximum(), 30);

    window->FrameBox->setFocus();
    window->FrameBox->selectAll();
    QTest::keyClicks(window->FrameBox, QStringLiteral("12"));
    QTest::keyClick(window->FrameBox, Qt::Key_Return);
    ASSERT_EQ(form.Run.World().Frame, 12);
    EXPECT_TRUE(form.Run.World().SaveState() == at12);
    EXPECT_EQ(window->TimelineSlider->value(), 12);
    EXPECT_EQ(form.Run.Timeline().LastFrame(), 30) << "looking back drops nothing";

    window->TimelineSlider->setValue(25);
    EXPECT_EQ(form.Run.World().Frame, 25);

    window->FrameBox->setValue(12);
    ASSERT_EQ(form.Run.World().Frame, 12);
    ClickPlayfield(*window, {200, 200});
    EXPECT_EQ(form.Run.Timeline().LastFrame(), 12);
    ASSERT_EQ(form.Run.Timeline().Actions().size(), 1u);
    EXPECT_EQ(FormatAction(form.Run.Timeline().Actions()[0]), "12:stone:200,200");
    window->RefreshStatus();
    EXPECT_EQ(window->TimelineSlider->maximum(), 12);
}

// What the user did, saved as a session, opens again in another window and plays back to the same
// state: every action at its frame, and the run paused at the end frame, where the pause control
// says so and from where the run goes on.
TEST_F(MainWindowTest, SavedSessionOpensAgainAndReplaysToTheSameState)
{
    TTempDir dir;
    const std::string path = (dir.path() / "run.antsession").string();
    std::string saved;
    {
        const auto window = MakePausedWindow();
        TForm1& form = *window->Form;
        form.RadioGroup1->SetItemIndex(kToolFood);
        ClickPlayfield(*window, {300, 300});
        form.RadioGroup1->SetItemIndex(kToolNest);
        ClickPlayfield(*window, {420, 300});
        for (int i = 0; i < 6; ++i)
            Key(*window, Qt::Key_Right);
        form.Edit1->setText(QStringLiteral("1500"));
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        form.Edit4->setText(QStringLiteral("abc")); // refused, and part of what happened all the same
        QTest::keyClick(form.Edit4, Qt::Key_Return);
        for (int i = 0; i < 6; ++i)
            form.Run.StepForwardOnce();
        form.Run.StepBackOnce();
        form.Run.StepBackOnce();
        form.RadioGroup1->SetItemIndex(kToolObstacle);
        ClickPlayfield(*window, {360, 250}); // at frame 10: what came after is dropped
        form.Run.StepForwardOnce();
        ASSERT_TRUE(window->Files->SaveSessionTo(path));
        saved = form.Run.World().SaveState();
    }
    TSession session;
    ASSERT_TRUE(ReadSession(path, session).IsOk());
    std::vector<std::string> lines;
    for (const TSessionEvent& event : session.Events)
        lines.push_back(FormatSessionEvent(event));
    // The window was reset to frame 0 after some frames had run.
    EXPECT_EQ(lines, (std::vector<std::string>{"0:reset", "0:food:300,300", "0:nest:420,300", "6:count:1500",
                                               "6:speed:abc", "10:cut", "10:stone:360,250"}));
    EXPECT_EQ(session.End, 11);

    const auto window = MakeWindow();
    TForm1& form = *window->Form;
    ASSERT_TRUE(window->Files->OpenSessionFrom(path));
    EXPECT_TRUE(form.Run.Replaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Run.Replaying(); }, 20000));
    EXPECT_TRUE(form.Run.Paused());
    EXPECT_EQ(form.Run.World().Frame, 11);
    EXPECT_TRUE(form.Run.World().SaveState() == saved);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("1500")) << "the fields show the values in force";
    window->RefreshStatus();
    EXPECT_TRUE(window->PauseAction->isChecked());
    Key(*window, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Run.World().Frame > 12; }, 10000)) << "the run goes on from there";

    // Acting during the playback ends it there: what was still to come is not taken.
    Key(*window, Qt::Key_Space);
    ASSERT_TRUE(form.Run.Paused());
    ASSERT_TRUE(window->Files->OpenSessionFrom(path));
    for (int i = 0; i < 3; ++i)
        form.Run.StepForwardOnce();
    ClickPlayfield(*window, {100, 100});
    EXPECT_FALSE(form.Run.Replaying());
    for (int i = 0; i < 10; ++i)
        form.Run.StepForwardOnce();
    EXPECT_EQ(form.Run.World().Ants.size(), 2000u);
    EXPECT_EQ(form.Run.World().Landmarks().size(), 3u);
}

TEST_F(MainWindowTest, NumberKeysPickToolsAndPlusMinusChangeTheRate)
{
    const auto window = MakeWindow();
    for (int tool = kToolCount - 1; tool >= 0; --tool) {
        Key(*window, Qt::Key_1 + tool);
        EXPECT_EQ(window->Form->RadioGroup1->ItemIndex(), tool);
    }
    struct Step {
        int key;
        int rate;
    };
    for (const Step& step : {Step{Qt::Key_Plus, kAsFastAsPossible}, Step{Qt::Key_Plus, kAsFastAsPossible},
                             Step{Qt::Key_Minus, 60}, Step{Qt::Key_Minus, 30}, Step{Qt::Key_Minus, 15},
                             Step{Qt::Key_Minus, 5}, Step{Qt::Key_Minus, 1}, Step{Qt::Key_Minus, 1}}) {
        Key(*window, step.key);
        EXPECT_EQ(window->Run.Rate(), step.rate);
    }
    window->RateBox->setCurrentIndex(kRunRateCount - 1);
    EXPECT_EQ(window->Run.Rate(), kAsFastAsPossible);
    const int64_t frame = window->Run.World().Frame;
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Run.World().Frame > frame + 10; }, 5000));
}

// A refused entry marks its field and says why; leaving the field shows the value in force again.
TEST_F(MainWindowTest, RefusedEntryIsMarkedExplainedAndUndoneOnLeavingTheField)
{
    struct Case {
        const char* field;
        const char* typed;
        QString reason;
        const char* inForce;
    };
    const auto window = MakePausedWindow();
    TForm1& form = *window->Form;
    // The speed's message states the limit: the longest step the playfield holds.
    const QString speedRefused = QString::fromUtf8(kSpeedRefused).arg(double(form.Run.World().MaxSpeed()));
    ASSERT_TRUE(speedRefused.contains(QString::number(form.Run.World().Map->LongestStep())));
    for (const Case& c : {Case{"Edit1", "abc", QString::fromUtf8(kCountRefused), "2000"},
                          Case{"Edit3", "x", QString::fromUtf8(kCrazinessRefused), "0.2"},
                          Case{"Edit4", "0", speedRefused, "1"}, Case{"Edit4", "1e9", speedRefused, "1"}}) {
        SCOPED_TRACE(c.field);
        auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(c.field));
        const std::string before = form.Run.World().SaveState();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(TForm1::MarkedRefused(edit));
        EXPECT_NE(edit->palette().color(QPalette::Base), form.palette().color(QPalette::Base)) << "marked";
        EXPECT_EQ(window->NoticeLabel->text(), c.reason);
        EXPECT_EQ(QApplication::focusWidget(), edit) << "a refused entry keeps the keyboard, to be mended";
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(form.Run.World().SaveState() == before) << "a refused entry changes nothing";

        ClickPlayfield(*window, {20, 20}); // off the playfield's margins: places nothing
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.inForce));
        EXPECT_FALSE(TForm1::MarkedRefused(edit));
        EXPECT_EQ(edit->palette().color(QPalette::Base), form.palette().color(QPalette::Base));
        EXPECT_TRUE(window->NoticeLabel->text().isEmpty()) << "the reason goes with the refusal";
        for (QLabel* counter : {window->RunLabel, window->FrameLabel, window->RateLabel, window->AntsLabel,
                                window->FoodLabel, window->SeedLabel})
            EXPECT_TRUE(counter->isVisible()) << "a notice never pushes the counters out: "
                                              << counter->objectName().toStdString();
    }
    // A taken entry leaves the field unmarked, hands the keyboard back to the playfield, and the
    // field shows the value in force.
    form.Edit1->setFocus();
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, QStringLiteral("+1500"));
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(form.Run.World().Ants.size(), 1500u);
    EXPECT_FALSE(TForm1::MarkedRefused(form.Edit1));
    EXPECT_EQ(QApplication::focusWidget(), form.Playfield);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("1500"));
}

TEST_F(MainWindowTest, ClickOnThePlayfieldTakesTheKeyboardFromTheFields)
{
    const auto window = MakePausedWindow();
    TForm1& form = *window->Form;
    form.Edit1->setFocus();
    form.Edit1->end(false);
    QTest::keyClicks(form.Edit1, QStringLiteral("5"));
    ClickPlayfield(*window, {400, 300});
    EXPECT_EQ(QApplication::focusWidget(), form.Playfield);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("2000"));
    // Keys now reach the shortcuts, and a stray Enter enters nothing.
    Key(*window, Qt::Key_Return);
    Key(*window, Qt::Key_Right);
    EXPECT_EQ(form.Run.World().Ants.size(), 2000u);
    EXPECT_EQ(form.Run.World().Frame, 1);
}

TEST_F(MainWindowTest, NothingIsComposedWhileTheWindowIsMinimised)
{
    const auto window = MakeWindow();
    TForm1& form = *window->Form;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Run.World().Frame >= 2; }, 5000));
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, 5000));
    EXPECT_FALSE(form.PicturesWanted());
    const QImage before = form.Run.World().Map->BackBuffer->Bitmap.copy();
    const int64_t frame = form.Run.World().Frame;
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Run.World().Frame > frame + 5; }, 5000)) << "the run goes on";
    EXPECT_TRUE(form.Run.World().Map->BackBuffer->Bitmap == before) << "but nothing is composed";
    window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Run.World().Map->BackBuffer->Bitmap != before; }, 5000));
}

// The keys belong to a field only while it is being edited: Enter hands them back to the
// playfield, and Escape does too, with the value in force restored.
TEST_F(MainWindowTest, EnterAndEscapeHandTheKeysBackToTheTimeControls)
{
    const auto window = MakeWindow();
    TForm1& form = *window->Form;
    form.Edit1->setFocus();
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, QStringLiteral("1500"));
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    ASSERT_EQ(form.Run.World().Ants.size(), 1500u);
    Key(*window, Qt::Key_Space);
    EXPECT_TRUE(window->Run.Paused()) << "Space pauses, it does not type into the field";
    const int64_t frame = window->Run.World().Frame;
    Key(*window, Qt::Key_Right);
    EXPECT_EQ(window->Run.World().Frame, frame + 1) << "Right steps";
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("1500"));

    form.Edit3->setFocus();
    form.Edit3->selectAll();
    QTest::keyClicks(form.Edit3, QStringLiteral("0.7"));
    QTest::keyClick(form.Edit3, Qt::Key_Escape);
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("0.2")) << "Escape restores the value in force";
    EXPECT_FLOAT_EQ(window->Run.World().Settings.Craziness, 0.2f);
    EXPECT_EQ(QApplication::focusWidget(), form.Playfield);
    Key(*window, Qt::Key_3);
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 2) << "the tool keys answer again";

    // The frame field: Enter goes there and gives the keys back; Escape takes the text back.
    window->FrameBox->setFocus();
    window->FrameBox->selectAll();
    QTest::keyClicks(window->FrameBox, QStringLiteral("0"));
    QTest::keyClick(window->FrameBox, Qt::Key_Return);
    EXPECT_EQ(window->Run.World().Frame, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.Playfield);
    window->FrameBox->setFocus();
    QTest::keyClick(window->FrameBox, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), form.Playfield);
    EXPECT_EQ(window->Run.World().Frame, 0);
}

// A field that has the keyboard but holds nothing typed shows the value in force, such as one a
// replayed session has just entered.
TEST_F(MainWindowTest, AFieldNotBeingEditedFollowsTheValueInForce)
{
    const auto window = MakePausedWindow();
    TForm1& form = *window->Form;
    form.Edit1->setFocus();
    TAction entry;
    entry.Kind = TAction::TKind::Count;
    entry.Text = "500";
    window->Run.Act(entry);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("500"));
}

// A refused entry changes nothing, so going back in time and making one cuts nothing either.
TEST_F(MainWindowTest, ARefusedEntryAtAnEarlierFrameKeepsTheLaterFrames)
{
    const auto window = MakePausedWindow(40);
    TForm1& form = *window->Form;
    const std::string at40 = window->Run.World().SaveState();
    window->RefreshStatus();
    window->FrameBox->setValue(20);
    ASSERT_EQ(window->Run.World().Frame, 20);
    form.Edit1->setFocus();
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, QStringLiteral("abc"));
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_TRUE(TForm1::MarkedRefused(form.Edit1));
    EXPECT_EQ(window->Run.Timeline().LastFrame(), 40);
    window->FrameBox->setValue(40);
    EXPECT_TRUE(window->Run.World().SaveState() == at40);
}

// Zooming, panning and dragging the timeline only change what is shown: the run is the one a
// world steps alone, to the bit.
TEST_F(MainWindowTest, ZoomPanAndTheTimelineSliderChangeNoBitOfTheRun)
{
    const auto window = MakePausedWindow();
    TPlayfieldView* view = window->Form->Playfield;
    for (int frame = 1; frame <= 30; ++frame) {
        window->Run.StepForwardOnce();
        if (frame % 3 == 0)
            window->ZoomInAction->trigger();
        if (frame % 5 == 0)
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 37);
        if (frame == 20) {
            window->TimelineSlider->setSliderDown(true);
            for (const int to : {3, 17, 9})
                window->TimelineSlider->setSliderPosition(to);
            window->TimelineSlider->setSliderDown(false);
            window->TimelineSlider->setValue(20);
        }
    }
    window->ZoomFitAction->trigger();
    EXPECT_EQ(window->Run.World().Frame, 30);
    EXPECT_TRUE(window->Run.World().SaveState() == FreshState(30));
}

// A notice on a window of the size it has on a small screen shows whole (the counters that matter
// least step aside while it is shown, and come back after); on a narrow one it ends in "…" with
// the whole text in its tip.
TEST_F(MainWindowTest, ANoticeShowsWholeOrCutShortWithItsWholeTextInItsTip)
{
    const auto window = MakePausedWindow();
    const QString notice = Tr(kCountRefused) + Tr(kNoticeSeparator) + Tr(kSpeedRefused).arg(42);
    struct Case {
        int width;
        bool whole;
    };
    for (const Case c : {Case{1100, true}, Case{640, false}}) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, window->height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->width() == c.width; }));
        const auto shownFields = [&] {
            QList<bool> shown;
            for (QLabel* field : {window->RateLabel, window->AntsLabel, window->FoodLabel, window->SeedLabel})
                shown << field->isVisible();
            return shown;
        };
        const QList<bool> before = shownFields();
        window->Form->ShowNotice(notice);
        TNoticeLabel* label = window->NoticeLabel;
        EXPECT_EQ(label->toolTip(), notice);
        if (c.whole) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return label->width() >= label->WholeWidth(); }))
                << label->width() << " < " << label->WholeWidth();
            EXPECT_EQ(label->ShownText(), notice);
            EXPECT_TRUE(window->FrameLabel->isVisible()) << "the frame stays";
        } else {
            QApplication::processEvents();
            EXPECT_TRUE(label->ShownText().endsWith(QChar(0x2026))) << label->ShownText().toStdString();
        }
        window->Form->ShowNotice(QString());
        EXPECT_EQ(shownFields(), before) << "the counters come back";
    }
}

// Each zoom key zooms: Ctrl+= and Ctrl++ in, Ctrl+− out, Ctrl+0 back to the whole playfield.
TEST_F(MainWindowTest, EveryZoomKeyZooms)
{
    const auto window = MakePausedWindow();
    TPlayfieldView* view = window->Form->Playfield;
    window->Form->GiveKeyboardToPlayfield();
    const double whole = view->Scale();
    Key(*window, Qt::Key_Equal, Qt::ControlModifier);
    const double in = view->Scale();
    EXPECT_GT(in, whole) << "Ctrl+=";
    Key(*window, Qt::Key_Plus, Qt::ControlModifier);
    const double further = view->Scale();
    EXPECT_GT(further, in) << "Ctrl++";
    Key(*window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(view->Scale(), further) << "Ctrl+-";
    Key(*window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Scale(), whole) << "Ctrl+0";
    EXPECT_EQ(window->Run.Rate(), kDefaultRunRate) << "the zoom keys leave the rate alone";
}

// Time reads left to right: the latest frame at the slider's right end. Dragging its handle takes
// the run along.
TEST_F(MainWindowTest, TheTimelineRunsLeftToRightAndFollowsADrag)
{
    const auto window = MakePausedWindow(50);
    window->RefreshStatus();
    QSlider* slider = window->TimelineSlider;
    EXPECT_EQ(slider->layoutDirection(), Qt::LeftToRight);
    EXPECT_FALSE(slider->invertedAppearance());
    const QRect groove = slider->rect();
    QTest::mousePress(slider, Qt::LeftButton, {}, {groove.right() - 3, groove.center().y()});
    QTest::mouseMove(slider, {groove.left() + groove.width() / 2, groove.center().y()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Run.World().Frame < 50; }, 2000))
        << "the run follows while the handle is held";
    EXPECT_GT(window->Run.World().Frame, 0);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, {groove.left() + groove.width() / 2, groove.center().y()});
    EXPECT_EQ(window->Run.World().Frame, slider->value());
    EXPECT_EQ(window->Run.Timeline().LastFrame(), 50);
}

// With the stone tool a drag puts a stone down every stone's width along the way, each an
// action of its own; with any other tool a drag adds nothing to the press.
TEST_F(MainWindowTest, ADragWithTheStoneToolLaysStonesAlongTheWay)
{
    const auto window = MakePausedWindow();
    TForm1& form = *window->Form;
    QWidget* port = form.Playfield->viewport();
    const auto drag = [&](int tool) {
        form.SelectTool(tool);
        QTest::mousePress(port, Qt::LeftButton, {}, {100, 300});
        for (int x = 110; x <= 220; x += 10) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 300), port->mapToGlobal(QPointF(x, 300)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(port, &move);
        }
        QTest::mouseRelease(port, Qt::LeftButton, {}, {220, 300});
    };
    drag(kToolObstacle);
    std::vector<std::string> actions;
    for (const TAction& action : window->Run.Timeline().Actions())
        actions.push_back(FormatAction(action));
    EXPECT_EQ(actions, (std::vector<std::string>{"0:stone:100,300", "0:stone:130,300", "0:stone:160,300",
                                                 "0:stone:190,300", "0:stone:220,300"}));
    drag(kToolFood);
    EXPECT_EQ(window->Run.Timeline().Actions().size(), actions.size() + 1);
}

TEST(PlaceOnScreenTest, DesignedPlaceWhenItFitsElseMovedTheLeastIntoTheScreen)
{
    struct Case {
        QRect frame;
        QRect available;
        QPoint expected;
    };
    const std::vector<Case> cases = {
        {{274, 144, 701, 560}, {0, 0, 1280, 1024}, {274, 144}},   // fits as designed
        {{274, 144, 1056, 670}, {0, 0, 1280, 1024}, {224, 144}},  // 50 dots too far right
        {{274, 144, 1056, 670}, {0, 0, 1280, 768}, {224, 98}},    // and too low
        {{274, 144, 1056, 670}, {0, 30, 1280, 994}, {224, 144}},  // a panel at the top
        {{274, 144, 1500, 700}, {0, 0, 1280, 1024}, {0, 144}},    // wider than the screen
        {{-40, -10, 800, 600}, {0, 0, 1280, 1024}, {0, 0}},       // partly above and left
        {{1400, 144, 800, 600}, {1280, 0, 1920, 1080}, {1400, 144}}, // on a second screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << "x"
                                        << c.frame.height());
        EXPECT_EQ(TMainWindow::PlaceOnScreen(c.frame, c.available), c.expected);
    }
}

// The time bar reaches every frame a run can have, far past what an int holds: a state at frame
// 3,000,000,000 shows its frame, and the field and the slider both move the run.
TEST_F(MainWindowTest, TheTimeBarWorksFarPastTheFramesAnIntHolds)
{
    TTempDir dir;
    const std::string path = (dir.path() / "far.antstate").string();
    constexpr int64_t kFar = 3'000'000'000;
    {
        TWorld far;
        ASSERT_TRUE(far.Create(DataDir()).IsOk());
        far.Frame = kFar;
        ASSERT_TRUE(far.Save(path).IsOk());
    }
    const auto window = MakePausedWindow();
    ASSERT_TRUE(window->Run.OpenState(path).IsOk());
    for (int i = 0; i < 10; ++i)
        window->Run.StepForwardOnce();
    window->RefreshStatus();
    TFrameBox& field = *window->FrameBox;
    TTimelineSlider& slider = *window->TimelineSlider;
    EXPECT_EQ(field.value(), kFar + 10);
    EXPECT_EQ(field.maximum(), kFar + 10);
    EXPECT_EQ(slider.value(), slider.maximum()) << "the handle at the right end, at the latest frame";

    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("3000000004"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(window->Run.World().Frame, kFar + 4);
    EXPECT_EQ(slider.FrameAt(slider.value()), kFar + 4);

    slider.setValue(slider.minimum());
    EXPECT_EQ(window->Run.World().Frame, kFar);
    EXPECT_EQ(field.value(), kFar);
    slider.setValue(slider.maximum());
    EXPECT_EQ(window->Run.World().Frame, kFar + 10);
    EXPECT_EQ(window->Run.Timeline().LastFrame(), kFar + 10) << "looking back drops nothing";
}

// The slider's positions stand for frames from the first to the last, one a position while they
// fit and evenly spread beyond, up to the last frame a run can reach.
TEST(TimelineSliderTest, PositionsCoverEveryTimelineFromItsFirstFrameToItsLast)
{
    struct Case {
        int64_t first, last;
    };
    const Case cases[] = {{0, 0}, {0, 30}, {3'000'000'000, 3'000'000'010}, {0, TTimelineSlider::kMaxPositions},
                          {0, TTimelineSlider::kMaxPositions + 1}, {7, 1'000'000'000'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " … " + std::to_string(c.last));
        TTimelineSlider slider;
        slider.SetFrames(c.first, c.last, c.last);
        EXPECT_EQ(slider.minimum(), 0);
        EXPECT_LE(slider.maximum(), TTimelineSlider::kMaxPositions);
        EXPECT_EQ(slider.value(), slider.maximum());
        EXPECT_EQ(slider.FrameAt(0), c.first);
        EXPECT_EQ(slider.FrameAt(slider.maximum()), c.last);
        if (c.last - c.first <= TTimelineSlider::kMaxPositions) {
            EXPECT_EQ(slider.maximum(), c.last - c.first) << "a frame a position";
        }
        const int step = std::max(1, slider.maximum() / 1000);
        for (int p = 0; p < slider.maximum(); p += step) {
            EXPECT_LT(slider.FrameAt(p), slider.FrameAt(p + 1)) << p;
            EXPECT_EQ(slider.PositionOf(slider.FrameAt(p)), p);
        }
        slider.SetFrames(c.first, c.last, (c.first + c.last) / 2);
        EXPECT_LE(std::llabs(slider.FrameAt(slider.value()) - (c.first + c.last) / 2),
                  (c.last - c.first) / std::max(1, slider.maximum()) + 1);
    }
}
