// The chart, the inspector and the overlays in the window: docks hidden at first, the chart key
// and a press with the tracking tool showing them, the last ant marked inspected, samples kept
// while the chart is hidden and cut back by a move back in time, and overlays over the frame
// shown only while turned on.

#include "app/main_window.h"
#include "app/playfield_view.h"
#include "app/radio_group.h"

#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QLineSeries>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace antsim;

namespace {

class ObserveControlsTest : public ::testing::Test {
protected:
    // A window shown and active (so that its keys answer), paused at frame 0.
    ObserveControlsTest() : window(std::make_unique<TMainWindow>())
    {
        const TStatus status = window->Create(GeneratedDataDir().string());
        EXPECT_TRUE(status.IsOk()) << status.Message();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        form = window->Form;
        form->Run.SetPaused(true);
        form->Run.Reset();
        observe = form->Observe;
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            form->Run.StepForwardOnce();
    }

    void Press(int tool, QPoint at)
    {
        form->RadioGroup1->SetItemIndex(tool);
        // At the world point, whatever room the docks leave the playfield.
        const QWidget* view = form->Playfield->viewport();
        const QPointF middle = form->Playfield->ViewPoint(at);
        const QPoint shown = view->mapTo(window.get(), QPoint(int(middle.x()), int(middle.y())));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, shown);
    }

    void PressTrack(const THormiguita& ant) { Press(kToolTrack, QPoint(int(ant.Position.X), int(ant.Position.Y))); }

    // Whether the playfield shows exactly the world's composed frame.
    bool ShownIsTheFrame()
    {
        form->repaint();
        const QImage shown = form->grab(QRect(0, 0, 800, 600)).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& frame = form->Run.World().Map->BackBuffer->Bitmap;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if ((shown.pixel(x, y) & 0xFFFFFFu) != (frame.pixel(x, y) & 0xFFFFFFu))
                    return false;
        return true;
    }

    std::unique_ptr<TMainWindow> window;
    TForm1* form = nullptr;
    TObserveControls* observe = nullptr;
};

TEST_F(ObserveControlsTest, DocksHiddenAtFirstAndTheChartKeyShowsAndHidesIt)
{
    EXPECT_FALSE(window->ChartDock->isVisible());
    EXPECT_FALSE(window->InspectorDock->isVisible());
    EXPECT_EQ(window->ObserveBar->actions().size(), 6) << "the four toggles, then the zoom";
    EXPECT_EQ(form->size(), QSize(1056, 600)) << "the form as designed, fitted to the playfield";

    QTest::keyClick(form, Qt::Key_C);
    EXPECT_TRUE(window->ChartDock->isVisible());
    EXPECT_EQ(window->ChartDock->widget(), observe->Chart);
    EXPECT_EQ(window->dockWidgetArea(window->ChartDock), Qt::LeftDockWidgetArea) << "beside the form";
    // Both docks open: the window can still be made small enough for a 1366 x 768 screen with a
    // panel of 40 dots and a title bar.
    window->InspectorDock->show();
    QApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    EXPECT_LE(window->minimumSizeHint().height(), 768 - 40 - 30)
        << "inspector " << window->InspectorDock->minimumSizeHint().height() << ", chart "
        << window->ChartDock->minimumSizeHint().height();
    window->InspectorDock->hide();
    QTest::keyClick(form, Qt::Key_C);
    EXPECT_FALSE(window->ChartDock->isVisible());

    // A letter typed into an entry field stays there.
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_C);
    EXPECT_FALSE(observe->ChartAction->isChecked());
    EXPECT_TRUE(form->Edit1->text().endsWith(QLatin1Char('c')));
}

TEST_F(ObserveControlsTest, TheTrackToolOpensTheInspectorOnTheLastAntMarked)
{
    const THormiguita& first = *form->Run.World().Ants[0];
    PressTrack(first);
    ASSERT_TRUE(first.Tracked) << "nothing is nearer than the ant on the point";
    EXPECT_TRUE(window->InspectorDock->isVisible());
    EXPECT_EQ(observe->Inspector->AntId(), first.Id);
    EXPECT_EQ(observe->Inspector->Value(0), QString::number(first.Id));

    // Another ant far from the first, then that one unmarked again.
    const auto far = std::find_if(form->Run.World().Ants.begin(), form->Run.World().Ants.end(), [&](const auto& ant) {
        return std::abs(ant->Position.X - first.Position.X) > 60;
    });
    ASSERT_NE(far, form->Run.World().Ants.end());
    const THormiguita& second = **far;
    PressTrack(second);
    ASSERT_TRUE(second.Tracked);
    EXPECT_EQ(observe->Inspector->AntId(), second.Id);
    PressTrack(second);
    ASSERT_FALSE(second.Tracked);
    EXPECT_EQ(observe->Inspector->AntId(), first.Id);

    // The path is drawn over the frame shown, not into the world's.
    RunFrames(1);
    EXPECT_FALSE(ShownIsTheFrame());
}

// While an ant is tracked its numbers change every frame; the inspector's dock keeps its width, so
// that the playfield beside it does not jump from one zoom to another.
TEST_F(ObserveControlsTest, TheInspectorKeepsItsWidthWhileTheTrackedAntChanges)
{
    window->setMaximumSize(1366, 740); // a small screen: the dock's room is the playfield's
    window->resize(1366, 740);
    RunFrames(5);
    const THormiguita& ant = *form->Run.World().Ants[0];
    PressTrack(ant);
    ASSERT_TRUE(window->InspectorDock->isVisible());
    QApplication::processEvents();
    QList<int> widths;
    for (int frame = 0; frame < 600; ++frame) {
        RunFrames(1);
        QApplication::processEvents(); // laid out anew
        if (widths.isEmpty() || widths.back() != window->InspectorDock->width())
            widths << window->InspectorDock->width();
    }
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end())) << "the dock narrowed again";
    EXPECT_LE(widths.size(), 2) << "the dock's width changed " << widths.size() - 1 << " times";
}

TEST_F(ObserveControlsTest, SamplesKeptWhileHiddenShowAndAMoveBackCutsThem)
{
    RunFrames(250);
    ASSERT_EQ(observe->Samples.size(), 3u);
    EXPECT_EQ(observe->Samples.back().Frame, 200);
    observe->ChartAction->trigger();
    EXPECT_EQ(observe->Chart->Samples().size(), 3u);
    EXPECT_EQ(observe->Chart->Line("carrying")->count(), 2);
    RunFrames(50);
    EXPECT_EQ(observe->Chart->Line("carrying")->count(), 3) << "live once shown";

    form->Run.GoTo(150);
    EXPECT_EQ(observe->Samples.size(), 2u) << "frames 0 and 100 remain";
    EXPECT_EQ(observe->Chart->Samples().size(), 2u);
    form->Run.Reset();
    EXPECT_EQ(observe->Samples.size(), 1u);
}

TEST_F(ObserveControlsTest, OverlaysShowOverTheFrameOnlyWhileOn)
{
    // News passes only between ants with different goals: give them food and a nest, and time
    // to walk and meet.
    Press(kToolFood, QPoint(300, 300));
    Press(kToolNest, QPoint(420, 300));
    RunFrames(220);
    EXPECT_TRUE(ShownIsTheFrame());
    for (QAction* toggle : {observe->ActivityAction, observe->TrafficAction, observe->NewsAction}) {
        toggle->trigger();
        RunFrames(2); // traffic and news gather from the frames after they are turned on
        const std::string before = form->Run.World().SaveState();
        EXPECT_FALSE(ShownIsTheFrame()) << toggle->text().toStdString();
        toggle->trigger();
        EXPECT_TRUE(ShownIsTheFrame()) << toggle->text().toStdString();
        EXPECT_TRUE(form->Run.World().SaveState() == before) << "toggling draws, it never steps or changes the world";
    }
}

} // namespace
