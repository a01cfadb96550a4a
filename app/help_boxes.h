#pragma once
// The Help menu's windows: the user's guide, the About box and Qt's own.

#include "app/language.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace antsim {

/// The user's guide in `language`: a page among the program's resources.
QString GuideResource(TLanguage language);

/// The user's guide, in the language in force, in a window of its own beside the main window (one
/// at a time).
void ShowGuide(QWidget* parent);
/// The About box: the program, its version, the seed of the run shown, and the licences of the font
/// shipped with it and of the libraries it uses (the font's whole licence in its details).
void ShowAbout(QWidget* parent, uint32_t seed);
/// Qt's own About box, captioned with the application title.
void ShowAboutQt(QWidget* parent);

} // namespace antsim
