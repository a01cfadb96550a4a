// The playfield view's zoom and pan, and the small pieces of the window that need no run: where a
// drag with the stone tool puts stones, and the frame rate over a sliding window.

#include "app/playfield_view.h"
#include "app/rate_meter.h"
#include "app/stone_trail.h"

#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace antsim;

namespace {

// Zoom, pan, stone spacing and frame rate are each checked against figures worked out by hand. The
// fixture gives every view test a shown 800 x 600 view over a picture of that size, so a test
// starts at scale 1 and then resizes, zooms or sends mouse events. The stone trail and rate meter
// tests need no widget and feed points and times in directly.
class PlayfieldViewTest : public ::testing::Test {
protected:
    PlayfieldViewTest() : picture(800, 600, QImage::Format_RGB32)
    {
        picture.fill(Qt::darkGreen);
        view.resize(800, 600);
        view.ShowPicture(&picture);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void Wheel(QPointF at, int notches)
    {
        // Qt counts wheel turns in eighths of a degree, 120 to a usual notch, so a positive count
        // turns the wheel away from the user.
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), {}, {0, notches * 120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    }

    // Declared before the view, so it is destroyed after it and the address given to ShowPicture
    // outlives the view.
    QImage picture;
    TPlayfieldView view;
};

TEST_F(PlayfieldViewTest, AtItsPicturesSizeItShowsDotForDotWithoutScrollBars)
{
    EXPECT_TRUE(view.Fitting());
    EXPECT_EQ(view.Scale(), 1);
    EXPECT_EQ(view.Origin(), QPointF(0, 0));
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    for (const QPoint at : {QPoint(0, 0), QPoint(799, 599), QPoint(400, 300)})
        EXPECT_EQ(view.WorldPoint(at), at);
    EXPECT_EQ(view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
}

TEST_F(PlayfieldViewTest, SmallerRoomScalesThePictureDownWhole)
{
    view.resize(400, 400);
    QApplication::processEvents();
    EXPECT_TRUE(view.Fitting());
    // The tighter side decides: 400/800 is 0.5 and 400/600 about 0.67. The picture is then 300
    // high, leaving 50 above it, so view point (200, 200) maps to (200/0.5, 150/0.5).
    EXPECT_DOUBLE_EQ(view.Scale(), 0.5);
    EXPECT_EQ(view.Origin(), QPointF(0, 50)) << "centred in the height left over";
    EXPECT_EQ(view.WorldPoint({200, 200}), QPoint(400, 300));
    view.ZoomOut();
    EXPECT_DOUBLE_EQ(view.Scale(), 0.5) << "never smaller than the whole picture";
}

TEST_F(PlayfieldViewTest, ZoomStepsAreExactAndKeepThePointUnderTheCursor)
{
    const QPointF cursor(250, 180);
    // Taken before zooming, as the world point that must still lie under the cursor afterwards.
    const QPoint under = view.WorldPoint(cursor);
    Wheel(cursor, 6);
    EXPECT_EQ(view.Scale(), 4) << "six levels are two doublings, exactly";
    EXPECT_FALSE(view.Fitting());
    EXPECT_EQ(view.WorldPoint(cursor), under);
    Wheel(cursor, 10);
    EXPECT_EQ(view.Scale(), TPlayfieldView::kMaxZoom);
    view.ZoomFit();
    EXPECT_EQ(view.Scale(), 1);
    EXPECT_EQ(view.Pan(), QPoint(0, 0));
}

TEST_F(PlayfieldViewTest, MiddleDragPansAndTheLeftButtonReportsWorldPoints)
{
    std::vector<QPoint> pressed, dragged;
    view.Pressed = [&](QPoint at) { pressed.push_back(at); };
    view.Dragged = [&](QPoint at) { dragged.push_back(at); };
    for (int i = 0; i < 6; ++i)
        view.ZoomIn();
    ASSERT_EQ(view.Scale(), 4);
    const QPoint pan = view.Pan();
    QWidget* port = view.viewport();
    QTest::mousePress(port, Qt::MiddleButton, {}, {300, 300});
    // Built by hand because a drag is a move with the button held: the held button goes in the
    // buttons argument, while the button that caused the event is none.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 220), port->mapToGlobal(QPointF(200, 220)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::MiddleButton, {}, {200, 220});
    // The cursor went 100 left and 80 up, and the pan grows by as much, so the picture follows the
    // hand.
    EXPECT_EQ(view.Pan(), pan + QPoint(100, 80));
    EXPECT_TRUE(pressed.empty()) << "the middle button pans only";

    QTest::mouseClick(port, Qt::RightButton, {}, {120, 40});
    EXPECT_TRUE(pressed.empty()) << "the right button does not act";
    QTest::mousePress(port, Qt::LeftButton, {}, {120, 40});
    ASSERT_EQ(pressed.size(), 1u);
    // Pan is counted in view dots at the current scale, so it is added before dividing by 4.
    EXPECT_EQ(pressed[0], QPoint((120 + view.Pan().x()) / 4, (40 + view.Pan().y()) / 4));
    QMouseEvent drag(QEvent::MouseMove, QPointF(160, 40), port->mapToGlobal(QPointF(160, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &drag);
    ASSERT_EQ(dragged.size(), 1u);
    // 40 view dots at scale 4 are 10 world points.
    EXPECT_EQ(dragged[0], pressed[0] + QPoint(10, 0));
}

TEST(StoneTrailTest, StonesGoOneSpacingApartAlongTheWay)
{
    TStoneTrail trail(30);
    EXPECT_TRUE(trail.MoveTo({100, 100}).empty()) << "no drag without a stone to start from";
    trail.Start({100, 100});
    EXPECT_TRUE(trail.MoveTo({120, 100}).empty()) << "closer than a stone's width";
    // The short move before placed nothing, so spacing still counts from (100, 100).
    EXPECT_EQ(trail.MoveTo({190, 100}), (std::vector<QPoint>{{130, 100}, {160, 100}, {190, 100}}));
    // Measured from the last stone at (190, 100): 40 down leaves room for one stone, with 10 over.
    EXPECT_EQ(trail.MoveTo({190, 140}), (std::vector<QPoint>{{190, 130}}));
    trail.Stop();
    EXPECT_TRUE(trail.MoveTo({400, 400}).empty());
}

TEST(RateMeterTest, RatesFromTheFirstFramesAndAtOneFrameASecond)
{
    using namespace std::chrono_literals;
    // Times are passed in, so the test needs no sleeping.
    const TRateMeter::TClock::time_point t0{};
    TRateMeter meter;
    EXPECT_EQ(meter.Rate(t0), 0);
    meter.Add(t0, 1);
    EXPECT_EQ(meter.Rate(t0), 0) << "one count is no rate yet";
    meter.Add(t0 + 50ms, 4);
    // Counts are running totals: (4 - 1) frames in 0.05 s make 60.
    EXPECT_DOUBLE_EQ(meter.Rate(t0 + 50ms), 60) << "from the first frames on";

    // One frame a second reads 1, not 0 and 2 by turns.
    TRateMeter slow;
    for (int i = 0; i < 10; ++i) {
        slow.Add(t0 + i * 1s, uint64_t(i + 1));
        // Read half a second after the latest count, yet still 1, so the wait since that count
        // does not lower the rate.
        EXPECT_DOUBLE_EQ(slow.Rate(t0 + i * 1s + 500ms), i == 0 ? 0 : 1) << i;
    }
    EXPECT_EQ(slow.Rate(t0 + 60s), 0) << "nothing stepped lately";
}

} // namespace
