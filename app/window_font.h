#pragma once
// The window's font and the error box every part of the window reports failures in.

#include <QFont>
#include <QSize>
#include <QStringList>

class QMessageBox;
class QWidget;

namespace antsim {

/// The window's font: the Persian UI font shipped with the program, 11 dots high.
QFont WindowFont();
/// `base` at the largest pixel size, down to 8, at which every line of `lines` fits `room`
/// unwrapped, one below the other.
QFont FittingFont(const QFont& base, const QStringList& lines, QSize room);
/// Makes `box` wide enough for every line of its text and its informative text to show unbroken (a
/// message box wraps text wider than about 500 dots, which strands a line's last word below).
void KeepLinesWhole(QMessageBox& box);
/// Shows the failure `message` (worded in English by the part that failed) in a modal error box
/// captioned with the application title (one "OK" button), in the language in force: in Persian
/// the message is said in Persian (failure_texts.h), with the English words in the box's details.
void ShowErrorReport(QWidget* parent, const QString& message);
/// Shows `text`, already in the language in force, in that error box; `details` (when given) in
/// its details.
void ShowErrorBox(QWidget* parent, const QString& text, const QString& details = {});

} // namespace antsim
