#pragma once
// What the window remembers from one run of the program to the next, in the user's settings file
// (QSettings, INI format: ~/.config/antsim/antsim.ini on Linux): the window's size and place and
// its docks, the run rate, the chart and the overlays, the folder last used, the recent files and
// the language. A file that is damaged or was not written by this program costs nothing but a
// warning: whatever cannot be the window's takes its default.

#include "app/frame_pacer.h"
#include "app/language.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace antsim {

class TMainWindow;

struct TWindowSettings {
    /// QWidget::saveGeometry and QMainWindow::saveState; empty: as the window opens by itself.
    QByteArray Geometry;
    QByteArray DockState;
    /// Frames per second, one of kRunRates (kAsFastAsPossible included).
    int Rate = kDefaultRunRate;
    bool Chart = false;
    bool Activity = false;
    bool Traffic = false;
    bool News = false;
    /// Empty: the working folder.
    QString LastFolder;
    QStringList RecentFiles;
    TLanguage Language = TLanguage::Persian;
};

/// The version of what WriteWindowSettings writes; a file of another version is not read.
inline constexpr int kWindowSettingsFormat = 1;

/// The settings the user's settings file holds for the window.
std::unique_ptr<QSettings> UserSettings();

/// The window's settings in `settings`. What is missing takes its default; so does every value
/// that cannot be the window's (a rate that is not offered, a language not known, a list that is
/// not one), with a warning in `warnings` naming the file and the key. A file that does not read,
/// or that holds another program's (or another version's) settings, gives every default and one
/// warning.
TWindowSettings ReadWindowSettings(const QSettings& settings, QStringList& warnings);
/// Writes `values` into `settings` (all of the window's keys, and the format).
void WriteWindowSettings(QSettings& settings, const TWindowSettings& values);

/// WriteWindowSettings, then into the file: whether the file now holds them. (A file that could not
/// be read at the start and was written over all the same counts as written.)
bool SaveWindowSettings(QSettings& settings, const TWindowSettings& values);

/// What `window` shows now, and its file commands' folder and recent files.
TWindowSettings WindowSettingsOf(const TMainWindow& window);
/// Puts `values` on the created `window`: the rate, the chart and the overlays, the folder and the
/// recent files, then its size and place (moved onto a screen it has now) and the docks. A size,
/// place or dock layout that does not restore is left as the window made it, with a warning. The
/// language is not put here: it is put in force before the window is built (ApplyLanguage).
void ApplyWindowSettings(TMainWindow& window, const TWindowSettings& values, QStringList& warnings);

} // namespace antsim
