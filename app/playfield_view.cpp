#include "app/playfield_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace antsim {

TPlayfieldView::TPlayfieldView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Playfield"));
    // A click on the playfield takes the keyboard from the fields, so that keys reach the
    // shortcuts and a stray Enter enters nothing.
    setFocusPolicy(Qt::ClickFocus);
    // The picture covers the view: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPlayfieldView::ShowPicture(const QImage* picture)
{
    picture_ = picture;
    update();
}

void TPlayfieldView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(0, 0, *picture_);
    // Beyond the picture, the form's face.
    const QRegion rest = QRegion(rect()) - QRegion(picture_->rect());
    for (const QRect& part : rest)
        painter.fillRect(part, palette().window());
}

void TPlayfieldView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (Pressed)
        Pressed(event->position().toPoint());
}

void TPlayfieldView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

} // namespace antsim
