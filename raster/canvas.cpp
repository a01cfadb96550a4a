#include "raster/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace antsim {

namespace {

QColor ToQColor(uint32_t color) { return QColor::fromRgb(color & 0x00FFFFFFu); }

} // namespace

void TCanvas::ClearTopBytes(int left, int top, int width, int height)
{
    const QRect area = QRect(left, top, width, height).intersected(bitmap_.rect());
    marks_.MarkArea(area.left(), area.top(), area.right(), area.bottom());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap_.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            row[x] &= 0x00FFFFFFu;
    }
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top || bitmap_.isNull())
        return;
    const int width = right - left;
    const int height = bottom - top;
    // The painter keeps to the box; a dot more on each side is marked all the same.
    marks_.MarkArea(left - 1, top - 1, right, bottom);
    QPainter painter(&bitmap_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (width == 1 || height == 1) {
        // The painter draws nothing for a box one dot thin; the figure is then a line of pen dots.
        painter.fillRect(QRect(left, top, width, height), ToQColor(PenColor));
    } else {
        // With a one-dot pen and no antialiasing the painter covers columns x … x + w of a
        // QRect(x, y, w, h): one more than the box it is given.
        painter.setPen(QPen(ToQColor(PenColor), 1));
        painter.setBrush(ToQColor(BrushColor));
        painter.drawEllipse(QRect(left, top, width - 1, height - 1));
    }
    painter.end();
    ClearTopBytes(left, top, width, height);
}

int TCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(Font, &bitmap_).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& text) const
{
    Q_UNUSED(text);
    return QFontMetrics(Font, &bitmap_).height();
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (bitmap_.isNull())
        return;
    const QFontMetrics metrics(Font, &bitmap_);
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    // Glyphs may reach a little outside their cell; remember the surroundings so that only the
    // dots the painter really changed there get their top byte cleared.
    const int reach = cell.height();
    const QRect around = cell.adjusted(-reach, -reach, reach, reach).intersected(bitmap_.rect());
    const QImage before = bitmap_.copy(around);

    QPainter painter(&bitmap_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.fillRect(cell, ToQColor(BrushColor));
    painter.setFont(Font);
    painter.setPen(ToQColor(FontColor));
    painter.drawText(x, y + metrics.ascent(), text);
    painter.end();

    marks_.MarkArea(around.left(), around.top(), around.right(), around.bottom());
    for (int row = around.top(); row <= around.bottom(); ++row) {
        auto* dots = reinterpret_cast<uint32_t*>(bitmap_.scanLine(row));
        const auto* old = reinterpret_cast<const uint32_t*>(before.constScanLine(row - around.top()));
        for (int col = around.left(); col <= around.right(); ++col)
            if (cell.contains(col, row) || dots[col] != old[col - around.left()])
                dots[col] &= 0x00FFFFFFu;
    }
}

void TCanvas::Draw(int x, int y, const QImage& picture)
{
    if (bitmap_.isNull() || picture.isNull())
        return;
    QPainter painter(&bitmap_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, picture);
    painter.end();
    ClearTopBytes(x, y, picture.width(), picture.height());
}

} // namespace antsim
