#include "app/playfield_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace antsim {

namespace {

// The smallest room the view asks for: the picture scales down to it.
constexpr QSize kMinimumViewSize(160, 120);
// A wheel notch, in the units Qt reports it.
constexpr double kWheelNotch = 120;

} // namespace

TPlayfieldView::TPlayfieldView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Playfield"));
    setFrameShape(QFrame::NoFrame);
    // A picture, not text: its left is the world's left in either reading order, and so is the
    // horizontal scroll bar's.
    setLayoutDirection(Qt::LeftToRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click on the playfield takes the keyboard from the fields, so that keys reach the
    // shortcuts and a stray Enter enters nothing.
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setFocusProxy(this);
    // The picture covers the viewport where it lies: nothing beneath needs painting first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPlayfieldView::ShowPicture(const QImage* picture)
{
    picture_ = picture;
    if (picture_ && picture_->size() != pictureSize_) {
        pictureSize_ = picture_->size();
        SetScale(FitScale(), true);
    }
    viewport()->update();
}

QSize TPlayfieldView::sizeHint() const { return pictureSize_.isEmpty() ? kMinimumViewSize : pictureSize_; }

QSize TPlayfieldView::minimumSizeHint() const { return kMinimumViewSize; }

double TPlayfieldView::FitScale() const
{
    if (pictureSize_.isEmpty())
        return 1;
    const QSize room = maximumViewportSize();
    return std::min(double(room.width()) / pictureSize_.width(), double(room.height()) / pictureSize_.height());
}

void TPlayfieldView::SetScale(double scale, bool fitting)
{
    scale_ = scale;
    fitting_ = fitting;
    UpdateScrollBars();
    viewport()->update();
    if (ViewChanged)
        ViewChanged();
}

void TPlayfieldView::UpdateScrollBars()
{
    // The whole picture in view needs no scroll bars, whatever room they would take.
    const double scale = Scale();
    const QSize content = fitting_ ? QSize() : QSize(int(std::ceil(pictureSize_.width() * scale)),
                                                     int(std::ceil(pictureSize_.height() * scale)));
    const QSize room = viewport()->size();
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setPageStep(room.height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - room.width()));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - room.height()));
}

void TPlayfieldView::ZoomIn() { ZoomAt(1, QRectF(viewport()->rect()).center()); }

void TPlayfieldView::ZoomOut() { ZoomAt(-1, QRectF(viewport()->rect()).center()); }

double TPlayfieldView::LevelScale(int level) { return std::exp2(double(level) / kLevelsPerDoubling); }

void TPlayfieldView::ZoomFit() { SetScale(FitScale(), true); }

void TPlayfieldView::ZoomAt(int steps, QPointF viewPoint)
{
    const double fit = FitScale();
    const double now = Scale();
    // From the level nearest the scale shown (a fitted scale lies between levels).
    const int level = int(std::lround(std::log2(now) * kLevelsPerDoubling));
    int target = level + steps;
    if (steps > 0 && LevelScale(target) <= now)
        ++target;
    if (steps < 0 && LevelScale(target) >= now)
        --target;
    const double scale = std::clamp(LevelScale(std::min(target, kMaxLevel)), fit, std::max(fit, kMaxZoom));
    if (scale == now)
        return;
    // The world point under the cursor stays under it.
    const QPointF world = (viewPoint - Origin()) / now;
    const QPointF pan = world * scale - viewPoint;
    SetScale(scale, scale == fit);
    horizontalScrollBar()->setValue(int(std::lround(pan.x())));
    verticalScrollBar()->setValue(int(std::lround(pan.y())));
}

QPoint TPlayfieldView::Pan() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

QPointF TPlayfieldView::Origin() const
{
    const double scale = Scale();
    const QSize room = viewport()->size();
    const auto along = [](double content, int view, int pan) {
        return content < view ? std::floor((view - content) / 2) : -double(pan);
    };
    return {along(pictureSize_.width() * scale, room.width(), horizontalScrollBar()->value()),
            along(pictureSize_.height() * scale, room.height(), verticalScrollBar()->value())};
}

QPoint TPlayfieldView::WorldPoint(QPointF viewPoint) const
{
    const QPointF world = (viewPoint - Origin()) / Scale();
    return {int(std::floor(world.x())), int(std::floor(world.y()))};
}

QPointF TPlayfieldView::ViewPoint(QPoint world) const
{
    return (QPointF(world) + QPointF(0.5, 0.5)) * Scale() + Origin();
}

void TPlayfieldView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect room = viewport()->rect();
    if (!picture_) {
        painter.fillRect(room, palette().window());
        return;
    }
    const QPointF origin = Origin();
    const double scale = Scale();
    QRect covered;
    if (scale == 1) {
        // Dot for dot, as the frame was composed.
        painter.drawImage(origin.toPoint(), *picture_);
        covered = picture_->rect().translated(origin.toPoint());
    } else {
        // Below 1 the dots are blended; above, each world dot is a block, so that ants stay crisp.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
        // On whole dots: a picture edge that ends part way into a dot would leave that row or
        // column half drawn over whatever it showed before (a one-dot step along the edge).
        const QRectF exact(origin, QSizeF(pictureSize_) * scale);
        const QRect target(QPoint(qRound(exact.left()), qRound(exact.top())),
                           QPoint(qRound(exact.right()) - 1, qRound(exact.bottom()) - 1));
        painter.drawImage(target, *picture_);
        covered = target;
    }
    // Beyond the picture, the form's face.
    for (const QRect& part : QRegion(room) - QRegion(covered))
        painter.fillRect(part, palette().window());
}

void TPlayfieldView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (fitting_ || scale_ < FitScale())
        SetScale(FitScale(), true);
    else
        UpdateScrollBars();
}

void TPlayfieldView::scrollContentsBy(int, int)
{
    viewport()->update();
    if (ViewChanged)
        ViewChanged();
}

void TPlayfieldView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::MiddleButton) {
        panning_ = true;
        panFrom_ = event->position().toPoint();
        panStart_ = Pan();
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return; // the right button does not act as the left one
    dragging_ = true;
    if (Pressed)
        Pressed(WorldPoint(event->position()));
}

void TPlayfieldView::mouseMoveEvent(QMouseEvent* event)
{
    if (panning_) {
        const QPoint moved = event->position().toPoint() - panFrom_;
        horizontalScrollBar()->setValue(panStart_.x() - moved.x());
        verticalScrollBar()->setValue(panStart_.y() - moved.y());
        return;
    }
    if (dragging_ && (event->buttons() & Qt::LeftButton) && Dragged)
        Dragged(WorldPoint(event->position()));
}

void TPlayfieldView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && panning_) {
        panning_ = false;
        viewport()->unsetCursor();
    }
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

// The second press of a double click is a press like any other.
void TPlayfieldView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TPlayfieldView::wheelEvent(QWheelEvent* event)
{
    // Whole notches; a touchpad's small deltas add up until they make one.
    wheelDelta_ += event->angleDelta().y();
    const int notches = int(wheelDelta_ / kWheelNotch);
    wheelDelta_ -= notches * kWheelNotch;
    if (notches != 0)
        ZoomAt(notches, event->position());
    event->accept();
}

} // namespace antsim
