/*
 * Carries the window's remembered state between the live window, a TWindowSettings value and an
 * INI file held by QSettings. On the way in, ReadWindowSettings judges the file as a whole and
 * then passes each key through ReadValue with a reader that accepts or refuses the stored value;
 * ApplyWindowSettings puts the result on a window already built. On the way out, WindowSettingsOf
 * gathers the state and SaveWindowSettings writes it and compares the outcome. Reading and
 * applying add warnings to the caller's list and carry on, so one bad value costs only its own
 * setting.
 */
#include "app/window_settings.h"

#include "app/comparison.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/observe_controls.h"
#include "simulation/shown_text.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QSettings>
#include <algorithm>
#include <iterator>

namespace antsim {

namespace {

// QSettings builds the file's path from these two names, so changing either makes the program look
// for another file and leave the saved settings behind.
constexpr const char* kOrganisation = "antsim";
constexpr const char* kApplication = "antsim";

// Reading and writing share these keys. A renamed key goes unread in files already saved, and its
// setting takes the default without a warning, because ReadValue is silent about a missing key.
constexpr const char* kFormatKey = "format";
constexpr const char* kGeometryKey = "window/geometry";
constexpr const char* kDockStateKey = "window/docks";
constexpr const char* kRateKey = "run/rate";
constexpr const char* kChartKey = "view/chart";
constexpr const char* kActivityKey = "view/activity";
constexpr const char* kTrafficKey = "view/traffic";
constexpr const char* kNewsKey = "view/news";
constexpr const char* kLastFolderKey = "files/folder";
constexpr const char* kRecentFilesKey = "files/recent";
constexpr const char* kLanguageKey = "language";
// The version of the dock layout QMainWindow::saveState writes.
constexpr int kDockStateVersion = 1;

// A value from the file as a warning shows it: escaped and cut (it reaches a terminal).
QString Shown(const QString& value)
{
    return QString::fromStdString(ShownText(value.toStdString()));
}

QString Warning(const QSettings& settings, const QString& what)
{
    // Both texts go in through one arg call, which replaces the markers in a single pass, so a
    // file name that itself contains "%2" stays as it is.
    return QStringLiteral("antsim: settings file \"%1\": %2").arg(settings.fileName(), what);
}

// The value at `key` read by `read`, which says whether it could be the window's; the default and
// a warning when it cannot.
template <class T, class Read>
void ReadValue(const QSettings& settings, const char* key, T& value, QStringList& warnings, Read read)
{
    if (!settings.contains(QLatin1String(key)))
        return;
    const QVariant stored = settings.value(QLatin1String(key));
    // Each reader must write to `value` only when it returns true; that is what keeps the default
    // in place after a refusal.
    if (!read(stored, value))
        warnings << Warning(settings, QStringLiteral("'%1' = '%2' is not a value of the window's; it is left at "
                                                     "its default")
                                          .arg(QLatin1String(key), Shown(stored.toString())));
}

bool ReadBool(const QVariant& stored, bool& value)
{
    // Compared as text because an INI file gives a bool back as a word. QVariant::toBool would
    // take nearly any other text, "no" included, for true; here "no", "1" and "0" are refused.
    const QString text = stored.toString();
    if (text != QLatin1String("true") && text != QLatin1String("false"))
        return false;
    value = text == QLatin1String("true");
    return true;
}

bool ReadRate(const QVariant& stored, int& value)
{
    bool number = false;
    const int rate = stored.toString().toInt(&number);
    // `number` tells a real 0 from text that is no integer, for which toInt also returns 0. An
    // integer outside kRunRates is refused too, since the rate box could not show it.
    if (!number || std::find(std::begin(kRunRates), std::end(kRunRates), rate) == std::end(kRunRates))
        return false;
    value = rate;
    return true;
}

bool ReadText(const QVariant& stored, QString& value)
{
    // In an INI file an unquoted value with commas comes back as a string list, so a folder edited
    // in by hand as a,b is refused here instead of being turned into some other text.
    if (stored.typeId() != QMetaType::QString)
        return false;
    value = stored.toString();
    return true;
}

bool ReadList(const QVariant& stored, QStringList& value)
{
    // No file is written as an invalid value, one file as a plain string, more as a list.
    if (!stored.isValid()) {
        value.clear();
        return true;
    }
    if (stored.typeId() == QMetaType::QString) {
        value = QStringList{stored.toString()};
        return true;
    }
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList)
        return false;
    // Gathered apart from `value`, so that a list whose first two items are strings and whose
    // third is not leaves the default whole instead of half replaced.
    QStringList files;
    for (const QVariant& item : stored.toList()) {
        if (item.typeId() != QMetaType::QString)
            return false;
        files << item.toString();
    }
    value = files;
    return true;
}

bool ReadBytes(const QVariant& stored, QByteArray& value)
{
    // QSettings marks byte arrays in the file, so plain text put under the key comes back as a
    // string and is refused. Whether the bytes mean anything is found out only when
    // ApplyWindowSettings restores them.
    if (stored.typeId() != QMetaType::QByteArray)
        return false;
    value = stored.toByteArray();
    return true;
}

bool ReadLanguage(const QVariant& stored, TLanguage& value)
{
    const std::optional<TLanguage> language = LanguageFromCode(stored.toString());
    if (!language)
        return false;
    value = *language;
    return true;
}

} // namespace

std::unique_ptr<QSettings> UserSettings()
{
    // The caller owns the object. QSettings also writes pending changes when it is destroyed, but
    // only SaveWindowSettings reports whether they arrived.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kOrganisation),
                                       QLatin1String(kApplication));
}

TWindowSettings ReadWindowSettings(const QSettings& settings, QStringList& warnings)
{
    TWindowSettings values;
    // Tested before the keys: a file that failed to parse may show none, and the next test would
    // then pass it over silently as a first run.
    if (settings.status() != QSettings::NoError) {
        warnings << Warning(settings, QStringLiteral("it cannot be read (damaged, or not a settings file); the "
                                                     "window starts with its defaults"));
        return values;
    }
    if (settings.allKeys().isEmpty())
        return values; // the first run
    // Compared as text, the form in which INI numbers come back. A missing format key gives an
    // empty text, so a file that has keys but no format is refused as well.
    if (settings.value(QLatin1String(kFormatKey)).toString() != QString::number(kWindowSettingsFormat)) {
        warnings << Warning(settings, QStringLiteral("it does not hold this program's settings (format '%1', "
                                                     "expected '%2'); the window starts with its defaults")
                                          .arg(Shown(settings.value(QLatin1String(kFormatKey)).toString()))
                                          .arg(kWindowSettingsFormat));
        return values;
    }
    ReadValue(settings, kGeometryKey, values.Geometry, warnings, ReadBytes);
    ReadValue(settings, kDockStateKey, values.DockState, warnings, ReadBytes);
    ReadValue(settings, kRateKey, values.Rate, warnings, ReadRate);
    ReadValue(settings, kChartKey, values.Chart, warnings, ReadBool);
    ReadValue(settings, kActivityKey, values.Activity, warnings, ReadBool);
    ReadValue(settings, kTrafficKey, values.Traffic, warnings, ReadBool);
    ReadValue(settings, kNewsKey, values.News, warnings, ReadBool);
    ReadValue(settings, kLastFolderKey, values.LastFolder, warnings, ReadText);
    ReadValue(settings, kRecentFilesKey, values.RecentFiles, warnings, ReadList);
    ReadValue(settings, kLanguageKey, values.Language, warnings, ReadLanguage);
    return values;
}

void WriteWindowSettings(QSettings& settings, const TWindowSettings& values)
{
    // Without this key the next ReadWindowSettings would refuse everything written below it.
    settings.setValue(QLatin1String(kFormatKey), kWindowSettingsFormat);
    settings.setValue(QLatin1String(kGeometryKey), values.Geometry);
    settings.setValue(QLatin1String(kDockStateKey), values.DockState);
    settings.setValue(QLatin1String(kRateKey), values.Rate);
    settings.setValue(QLatin1String(kChartKey), values.Chart);
    settings.setValue(QLatin1String(kActivityKey), values.Activity);
    settings.setValue(QLatin1String(kTrafficKey), values.Traffic);
    settings.setValue(QLatin1String(kNewsKey), values.News);
    settings.setValue(QLatin1String(kLastFolderKey), values.LastFolder);
    settings.setValue(QLatin1String(kRecentFilesKey), values.RecentFiles);
    settings.setValue(QLatin1String(kLanguageKey), LanguageCode(values.Language));
}

bool SaveWindowSettings(QSettings& settings, const TWindowSettings& values)
{
    WriteWindowSettings(settings, values);
    // setValue alone changes only what QSettings holds in memory; sync carries it to the file, so
    // the status says something about the writing only after this call.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // QSettings keeps the first error it met, reading included: a file that did not read (and was
    // then written over) still says so. What is in the file now tells.
    const QSettings written(settings.fileName(), settings.format());
    if (written.status() != QSettings::NoError)
        return false;
    // The count shows up keys that only the file has, and the comparison shows up values that are
    // lost or stale.
    const QStringList keys = settings.allKeys();
    return written.allKeys().size() == keys.size() &&
           std::all_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return written.value(key) == settings.value(key); });
}

TWindowSettings WindowSettingsOf(const TMainWindow& window)
{
    TWindowSettings values;
    values.Geometry = window.saveGeometry();
    // Must be the number ApplyWindowSettings passes to restoreState, since Qt refuses a layout
    // saved under a different one.
    values.DockState = window.saveState(kDockStateVersion);
    values.Rate = window.Run.Rate();
    const TObserveControls& observe = *window.Form->Observe;
    values.Chart = observe.ChartAction->isChecked();
    values.Activity = observe.ActivityAction->isChecked();
    values.Traffic = observe.TrafficAction->isChecked();
    values.News = observe.NewsAction->isChecked();
    values.LastFolder = window.Files->LastFolder();
    values.RecentFiles = window.Files->RecentFiles();
    values.Language = CurrentLanguage();
    return values;
}

void ApplyWindowSettings(TMainWindow& window, const TWindowSettings& values, QStringList& warnings)
{
    // Searched again because `values` need not come from ReadWindowSettings; a rate that is not
    // offered leaves the box as it is. The box is set by position, so its entries must stand in
    // the order of kRunRates: the third rate selects index 2.
    const auto rate = std::find(std::begin(kRunRates), std::end(kRunRates), values.Rate);
    if (rate != std::end(kRunRates))
        window.RateBox->setCurrentIndex(int(rate - std::begin(kRunRates)));
    TObserveControls& observe = *window.Form->Observe;
    observe.ChartAction->setChecked(values.Chart);
    observe.ActivityAction->setChecked(values.Activity);
    observe.TrafficAction->setChecked(values.Traffic);
    observe.NewsAction->setChecked(values.News);
    window.Files->SetLastFolder(values.LastFolder);
    window.Files->SetRecentFiles(values.RecentFiles);

    // A dock shown grows the window once the event loop turns; that is done before the saved size is
    // put back, which the dock was part of.
    QCoreApplication::processEvents();
    // Qt moves a window whose place lies off every screen it has now back onto one.
    if (!values.Geometry.isEmpty() && !window.restoreGeometry(values.Geometry))
        warnings << QStringLiteral("antsim: the saved size and place of the window do not restore; it opens as "
                                   "it would at first");
    // Follows the geometry so that the docks are laid out in a window that already has its saved
    // size. An empty array means no layout was saved; restoreState would fail on it and cause a
    // needless warning.
    if (!values.DockState.isEmpty() && !window.restoreState(values.DockState, kDockStateVersion))
        warnings << QStringLiteral("antsim: the saved layout of the docks does not restore; they are as at first");
    // The chart's toggle follows its dock, wherever the layout put it. The second future's dock
    // keeps its place in the layout but shows only while a comparison runs.
    observe.ChartAction->setChecked(window.ChartDock->isVisibleTo(&window));
    // Has to come after restoreState, which brings back each dock's saved visibility and would
    // otherwise override this.
    window.Compare->Dock->setVisible(window.Compare->Active());
}

} // namespace antsim
