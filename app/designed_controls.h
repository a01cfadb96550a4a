#pragma once
// The designed form's controls, made as the designer placed them: a name, a caption and a
// rectangle in dots relative to the parent.

#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace antsim {

/// A label sized to its caption from its designed left and top, as an auto-sized label grows.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& rect);
/// A field holding `text`, its digits aligned right even in a right-to-left window.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, const QRect& rect);
/// A read-only explanation box of `lines`, right to left, in the window's font at the size at
/// which every line fits unwrapped.
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, const QStringList& lines, const QRect& rect);
/// The banner picture in `path`, its dots in the colour of the bottom-left dot transparent; none
/// (with a warning on standard error) when it cannot be read: it is only decoration.
QPixmap LoadBannerPicture(const std::string& path);
/// A push button that Enter in a field never presses.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& rect);

} // namespace antsim
