#pragma once
// TPlayfieldView: the playfield as the window shows it: the picture of a world's frame, with the
// world's dot (0, 0) at the view's top-left corner. Presses on it are handed on as world points.
// It only shows pictures; it never reaches a world.

#include <QPoint>
#include <QWidget>
#include <functional>

class QImage;

namespace antsim {

class TPlayfieldView : public QWidget {
public:
    explicit TPlayfieldView(QWidget* parent = nullptr);

    /// Shows `picture` from now on (alive until the next call or null); repaints.
    void ShowPicture(const QImage* picture);
    const QImage* Picture() const { return picture_; }

    /// A press of the mouse at a world point; the second press of a double click too.
    std::function<void(QPoint)> Pressed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const QImage* picture_ = nullptr;
};

} // namespace antsim
