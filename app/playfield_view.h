#pragma once
// TPlayfieldView: the playfield as the window shows it: the picture of a world's frame, scaled to
// the room the view is given or zoomed in up to kMaxZoom, and panned with the scroll bars or a
// drag of the middle button. The wheel zooms about the cursor. At scale 1 with no pan the world's
// dot (0, 0) sits at the view's top-left corner, dot for dot. Presses and drags of the left button
// are handed on as world points, whatever the zoom. It only shows pictures; it never reaches a
// world.

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>
#include <functional>

class QImage;

namespace antsim {

class TPlayfieldView : public QAbstractScrollArea {
public:
    /// Zoom levels: a level L is the scale 2^(L / kLevelsPerDoubling), so that 2×, 4× and 8×
    /// are exact; one step of the wheel or the zoom keys is one level.
    static constexpr int kLevelsPerDoubling = 3;
    /// The largest zoom: a world dot as 8 × 8 screen dots.
    static constexpr int kMaxLevel = 3 * kLevelsPerDoubling;
    static constexpr double kMaxZoom = 8;

    explicit TPlayfieldView(QWidget* parent = nullptr);

    /// Shows `picture` from now on (alive until the next call or null); repaints. A picture of
    /// another size fits anew.
    void ShowPicture(const QImage* picture);
    const QImage* Picture() const { return picture_; }

    /// Screen dots per world dot.
    double Scale() const { return fitting_ ? FitScale() : scale_; }
    /// Whether the scale follows the view's size (the whole picture in view).
    bool Fitting() const { return fitting_; }
    /// The scale at which the whole picture fits the view.
    double FitScale() const;
    /// One step in or out about the view's centre; back to the whole picture.
    void ZoomIn();
    void ZoomOut();
    void ZoomFit();
    /// Zooms `steps` levels in (out when negative) keeping the world point under `viewPoint`
    /// where it is; never beyond kMaxZoom, and out no further than the whole picture.
    void ZoomAt(int steps, QPointF viewPoint);
    /// The scale of zoom level `level`.
    static double LevelScale(int level);
    /// The world dot shown at `viewPoint` (viewport coordinates), rounded down; it may lie
    /// outside the picture.
    QPoint WorldPoint(QPointF viewPoint) const;
    /// Where the middle of world dot `world` is shown, in viewport coordinates.
    QPointF ViewPoint(QPoint world) const;
    /// The pan: the viewport's top-left corner in scaled picture dots.
    QPoint Pan() const;
    /// Where the picture's top-left corner is shown, in viewport coordinates: the pan's opposite,
    /// or, where the picture is narrower or lower than the view, half the room left over.
    QPointF Origin() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// A press of the left button at a world point; the second press of a double click too.
    std::function<void(QPoint)> Pressed;
    /// The mouse moved to a world point with the left button held since a press.
    std::function<void(QPoint)> Dragged;
    /// The scale or the pan changed.
    std::function<void()> ViewChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    /// The scroll bars' ranges from the scale and the viewport; the pan kept within them.
    void UpdateScrollBars();
    void SetScale(double scale, bool fitting);

    const QImage* picture_ = nullptr;
    QSize pictureSize_;
    double scale_ = 1; // while not fitting
    bool fitting_ = true;
    bool dragging_ = false;    // the left button is down since a press on the view
    bool panning_ = false;     // the middle button is down
    QPoint panFrom_;           // where the middle button went down, and the pan then
    QPoint panStart_;
    double wheelDelta_ = 0;    // what the wheel turned short of a notch
};

} // namespace antsim
