#pragma once
// The Help menu's windows: the guide shipped with the program, the About box and Qt's own.

#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace antsim {

/// The guide's file name, next to the program in a build, under share/doc/antsim once installed.
inline constexpr const char* kGuideFile = "README.md";

/// Where the guide is looked for, in order, for a program in `programDir`: beside it (a build),
/// then PREFIX/share/doc/antsim (installed).
QStringList GuideCandidates(const QString& programDir);
/// The first of GuideCandidates that exists; empty when none does.
QString FindGuide(const QString& programDir);

/// The guide in a window of its own beside the main window (one at a time); when it is missing, an
/// error box says where it was looked for.
void ShowGuide(QWidget* parent);
/// The About box: the program, its version, the seed of the run shown, and the licences of the font
/// shipped with it and of the libraries it uses (the font's whole licence in its details).
void ShowAbout(QWidget* parent, uint32_t seed);
/// Qt's own About box, captioned with the application title.
void ShowAboutQt(QWidget* parent);

} // namespace antsim
