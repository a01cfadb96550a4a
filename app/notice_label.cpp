/*
 * Draws the label's text cut to the width inside its margins, worked out again at each paint, so
 * text() keeps the whole.
 */
#include "app/notice_label.h"

#include <QPainter>
#include <QStyle>

namespace antsim {

QString TNoticeLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

int TNoticeLabel::WholeWidth() const
{
    // Adds back what margins and frame take from the width.
    return fontMetrics().horizontalAdvance(text()) + width() - contentsRect().width();
}

void TNoticeLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), ShownText(), foregroundRole());
}

} // namespace antsim
