// Two futures in the window: Compare forks the run at the frame shown into a second pane, a press
// there acts on the second future alone, both go frame for frame under the one set of time
// controls, the comparison line tells how far they drifted, and ending keeps the future picked
// with its whole history.

#include "app/comparison.h"
#include "app/main_window.h"
#include "app/observe_controls.h"
#include "app/parameter_fields.h"
#include "app/playfield_view.h"
#include "app/language.h"
#include "app/radio_group.h"
#include "app/texts.h"
#include "simulation/playback.h"
#include "simulation/world.h"
#include "view/series_chart.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace antsim;

namespace {

// The state a straight run of `script` reaches at `frame`.
std::string StraightState(const TWorld& like, const std::vector<std::string>& script, int64_t frame)
{
    TWorld world;
    world.Create(like.Pictures);
    std::vector<TAction> actions;
    for (const std::string& text : script)
        actions.push_back(*ParseAction(text));
    TPlayback playback(actions);
    EXPECT_TRUE(PlayTo(world, playback, frame).IsOk());
    return world.SaveState();
}

// The bytes of the state antsim-run reaches replaying future `branch` of the session `path`.
std::string RunnerState(const std::filesystem::path& path, int branch, const std::filesystem::path& state)
{
    QProcess runner;
    runner.start(QStringLiteral(ANTSIM_RUN_PATH),
                 {QStringLiteral("--data"), QString::fromStdString(GeneratedDataDir().string()), QStringLiteral("--session"),
                  QString::fromStdString(path.string()), QStringLiteral("--branch"), QString::number(branch),
                  QStringLiteral("--save-state"), QString::fromStdString(state.string())});
    EXPECT_TRUE(runner.waitForFinished(60000));
    EXPECT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
    std::ifstream in(state, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Press(const std::function<void(QPoint)>& pane, TMainWindow& window, int tool, QPoint at)
{
    window.Form->RadioGroup1->SetItemIndex(tool);
    pane(at);
}

// Clicks the button with `text` in the next message box.
class KeepAnswer {
public:
    explicit KeepAnswer(QString text) : text_(std::move(text))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == text_) {
                        seen = true;
                        button->click();
                    }
        });
        poll_.start(10);
    }
    bool seen = false;

private:
    QString text_;
    QTimer poll_;
};

} // namespace

TEST(ComparisonTest, ASecondFutureActedOnAloneDriftsApartAndCanBeKeptWithItsHistory)
{
    const auto window = MakePausedWindow(0, 40);
    TComparison& compare = *window->Compare;
    window->CompareAction->trigger();
    ASSERT_TRUE(compare.Active());
    EXPECT_TRUE(compare.Dock->isVisible());
    TRunController& second = *compare.Second();
    EXPECT_TRUE(second.World().SaveState() == window->Run.World().SaveState());
    EXPECT_EQ(Drift(window->Run.World(), second.World()).AntsApart, 0);

    // A heap in the second pane, with the food tool picked in the form.
    window->Form->RadioGroup1->SetItemIndex(kToolFood);
    compare.View->Pressed(QPoint(300, 300));
    EXPECT_EQ(second.World().Landmarks().size(), window->Run.World().Landmarks().size() + 1);
    window->Form->Observe->ChartAction->trigger();
    for (int i = 0; i < 360; ++i)
        window->StepForwardAction->trigger();
    // The chart draws both futures: the same colours, the second dashed, parting after the fork.
    const TSeriesChart& chart = *window->Form->Observe->Chart;
    ASSERT_NE(chart.SecondLine("carrying"), nullptr);
    EXPECT_TRUE(chart.SecondLine("carrying")->isVisible());
    EXPECT_EQ(chart.SecondLine("carrying")->pen().style(), Qt::DashLine);
    EXPECT_EQ(chart.SecondLine("carrying")->pen().color(), chart.Line("carrying")->pen().color());
    EXPECT_EQ(chart.SecondLine("carrying")->count(), chart.Line("carrying")->count());
    EXPECT_NE(chart.SecondLine("carrying")->points(), chart.Line("carrying")->points());
    window->Run.GoTo(100);
    window->StepBackAction->trigger();
    EXPECT_EQ(window->Run.World().Frame, 99);
    EXPECT_EQ(second.World().Frame, 99) << "one set of time controls";
    EXPECT_EQ(chart.SecondLine("carrying")->count(), 0) << "back before the second sample, no rate";
    window->RefreshStatus();
    const TDrift drift = Drift(window->Run.World(), second.World());
    EXPECT_GT(drift.AntsApart, 0);
    EXPECT_TRUE(compare.CompareLine->text().contains(QString::number(drift.AntsApart)))
        << compare.CompareLine->text().toStdString();

    // Each future is the straight run of its own actions.
    EXPECT_TRUE(window->Run.World().SaveState() == StraightState(second.World(), {}, 99));
    const std::string secondState = second.World().SaveState();
    EXPECT_TRUE(secondState == StraightState(second.World(), {"40:food:300,300"}, 99));

    // Ended keeping the second future: the form's run is it, and goes back before the fork.
    {
        KeepAnswer keep(Tr(kKeepSecond));
        window->CompareAction->trigger();
        EXPECT_TRUE(keep.seen);
    }
    EXPECT_FALSE(compare.Active());
    EXPECT_FALSE(window->CompareAction->isChecked());
    EXPECT_EQ(chart.SecondLine("carrying"), nullptr);
    EXPECT_TRUE(window->Run.World().SaveState() == secondState);
    window->Run.GoTo(10);
    EXPECT_EQ(window->Run.World().Frame, 10);
    window->Run.GoTo(99);
    EXPECT_TRUE(window->Run.World().SaveState() == secondState);
}

// Ending a comparison gives the playfield its room back, with the chart open beside it too: the
// zoom that fits it is what it was before, on a screen of 1366 × 768.
TEST(ComparisonTest, EndingTheComparisonGivesThePlayfieldItsZoomBack)
{
    const auto window = MakePausedWindow(0, 5);
    window->setMaximumSize(1366, 740);
    window->resize(1366, 740);
    window->Form->Observe->ChartAction->trigger();
    TPlayfieldView* playfield = window->Form->Playfield;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ChartDock->isVisible() && window->width() == 1366; }));
    QApplication::processEvents();
    const double before = playfield->Scale();
    window->CompareAction->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playfield->Scale() < before; })) << "the second pane took room";
    {
        KeepAnswer keep(Tr(kKeepFirst));
        window->CompareAction->trigger();
        ASSERT_TRUE(keep.seen);
    }
    ASSERT_FALSE(window->Compare->Active());
    EXPECT_TRUE(QTest::qWaitFor([&] { return playfield->Scale() >= before; }))
        << playfield->Scale() << " after, " << before << " before";
    EXPECT_TRUE(window->ChartDock->isVisible());
}

TEST(ComparisonTest, TheSecondPanesFieldsActOnItAloneAndGiveTheKeysBack)
{
    const auto window = MakePausedWindow(0, 10);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    TComparison& compare = *window->Compare;
    window->CompareAction->trigger();
    ASSERT_TRUE(compare.Active());
    EXPECT_EQ(compare.CountEdit->text(), QStringLiteral("2000")) << "the value in force";

    compare.CountEdit->setFocus();
    compare.CountEdit->setText(QStringLiteral("500"));
    QTest::keyClick(compare.CountEdit, Qt::Key_Return);
    EXPECT_TRUE(compare.View->hasFocus()) << "taken: the keys are the playfield's again";
    window->StepForwardAction->trigger();
    EXPECT_EQ(compare.Second()->World().Ants.size(), 500u);
    EXPECT_EQ(window->Run.World().Ants.size(), 2000u) << "the first future keeps its count";
    EXPECT_EQ(window->Form->Edit1->text(), QStringLiteral("2000"));

    // Refused: marked, explained, and the field keeps the keys to be mended; Escape gives them back.
    compare.SpeedEdit->setFocus();
    compare.SpeedEdit->setText(QStringLiteral("fast"));
    QTest::keyClick(compare.SpeedEdit, Qt::Key_Return);
    EXPECT_TRUE(TParameterFields::MarkedRefused(compare.SpeedEdit));
    EXPECT_TRUE(compare.SpeedEdit->hasFocus());
    EXPECT_EQ(window->NoticeLabel->text(), Tr(kSpeedRefused).arg(double(compare.Second()->World().MaxSpeed())));
    QTest::keyClick(compare.SpeedEdit, Qt::Key_Escape);
    EXPECT_FALSE(TParameterFields::MarkedRefused(compare.SpeedEdit));
    EXPECT_TRUE(compare.View->hasFocus());
}

TEST(ComparisonTest, WithTheChartAndTheInspectorOpenTheWindowStillFitsASmallScreen)
{
    const auto window = MakePausedWindow(0, 10);
    window->ChartDock->show();
    window->InspectorDock->show();
    window->CompareAction->trigger();
    QApplication::processEvents();
    // A 1366 x 768 screen with a panel of 40 dots and a title bar.
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    EXPECT_LE(window->minimumSizeHint().height(), 768 - 40 - 30);
    EXPECT_NE(window->dockWidgetArea(window->Compare->Dock), Qt::NoDockWidgetArea);
}

// A comparison saved as a session holds both futures: the runner replays each to the bits the
// window's panes reached, though both panes were acted on and the time controls went back and
// forth, and the window opening it plays both back side by side to the same bits. The first run
// had gone on past the frame it was forked at: its stone there is the first future's alone.
TEST(ComparisonTest, ASavedComparisonReplaysBothFuturesToTheSameBits)
{
    TTempDir dir;
    const auto window = MakePausedWindow(0, 30);
    TComparison& compare = *window->Compare;
    const auto first = [&](QPoint at) { window->Form->Playfield->Pressed(at); };
    const auto second = [&](QPoint at) { compare.View->Pressed(at); };
    Press(first, *window, kToolFood, {300, 300});
    window->Run.GoTo(60);
    Press(first, *window, kToolObstacle, {320, 310});
    window->Run.GoTo(45);
    window->CompareAction->trigger();
    ASSERT_TRUE(compare.Active());

    Press(second, *window, kToolNest, {420, 300});
    window->Run.GoTo(75);
    window->StepBackAction->trigger();
    window->StepBackAction->trigger();
    Press(first, *window, kToolScare, {310, 300});
    window->Run.GoTo(90);
    compare.CountEdit->setText(QStringLiteral("1500"));
    QTest::keyClick(compare.CountEdit, Qt::Key_Return);
    window->Run.GoTo(100);
    const std::string firstState = window->Run.World().SaveState();
    const std::string secondState = compare.Second()->World().SaveState();
    ASSERT_NE(firstState, secondState);

    const std::filesystem::path session = dir.path() / "two.antsession";
    ASSERT_TRUE(window->Files->SaveSessionTo(session.string()));
    EXPECT_TRUE(RunnerState(session, 1, dir.path() / "1.antstate") == firstState);
    EXPECT_TRUE(RunnerState(session, 2, dir.path() / "2.antstate") == secondState);

    // Opened in a window: both futures play back, frame for frame, and pause at its end.
    const auto again = MakePausedWindow(0, 0);
    ASSERT_TRUE(again->Files->OpenSessionFrom(session.string()));
    ASSERT_TRUE(again->Compare->Active());
    EXPECT_TRUE(again->CompareAction->isChecked());
    again->Run.GoTo(100);
    EXPECT_TRUE(again->Run.World().SaveState() == firstState);
    EXPECT_TRUE(again->Compare->Second()->World().SaveState() == secondState);
}
