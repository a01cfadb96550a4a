#pragma once
// TCanvas: drawing through Qt's painter into a surface's own dots. Every dot it writes gets a top
// byte of 0 (the painter writes 0xFF there), and nothing it draws moves the bitmap's storage, so
// the surface's row table stays valid.

#include "raster/write_marks.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>

namespace antsim {

class TCanvas {
public:
    /// Draws into `bitmap` and marks what it draws in `marks`.
    TCanvas(QImage& bitmap, TWriteMarks& marks) : bitmap_(bitmap), marks_(marks) {}

    /// The ellipse inscribed in the box from (left, top) to (right, bottom), filled with the brush
    /// and outlined one dot wide with the pen. The box covers columns left … right − 1 and rows
    /// top … bottom − 1; an empty box draws nothing. Clipped to the bitmap.
    void Ellipse(int left, int top, int right, int bottom);
    /// The advance width and the line height of `text` in `Font`.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    /// `text` in `Font` and `FontColor`, opaque: its cell of TextWidth × TextHeight dots is first
    /// filled with the brush colour. (x, y) is the cell's top-left corner.
    void TextOut(int x, int y, const QString& text);
    /// `picture` with its top-left corner at (x, y), unscaled, clipped to the bitmap.
    void Draw(int x, int y, const QImage& picture);

    uint32_t BrushColor = 0x00FFFFFF;
    uint32_t PenColor = 0x00000000;
    QFont Font;
    uint32_t FontColor = 0x00000000;

private:
    void ClearTopBytes(int left, int top, int width, int height);

    QImage& bitmap_;
    TWriteMarks& marks_;
};

} // namespace antsim
