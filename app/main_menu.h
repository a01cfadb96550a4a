#pragma once
// TMainMenu: the main window's menu bar. It holds the window's own actions (the tool bars', the
// keys', the file commands') rather than copies, so that every item shows the key that works in
// the window, and adds what only a menu has: recent files, the run rates, the languages, the
// guide, the keys and the About boxes.
//
//   File        open a state or a session, recent files, save the state, the session, the
//               picture, a video of the frames run so far, quit
//   View        the chart, the inspector, the overlays, zoom, the bars, the language
//   Simulation  pause, one frame forward and back, reset, faster, slower, the rates, the tools
//   Help        the guide, the keys, about the program, about Qt

#include "app/language.h"

#include <QObject>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;

namespace antsim {

class TMainWindow;

class TMainMenu : public QObject {
public:
    /// The menu bar of `window`, whose actions must all exist.
    explicit TMainMenu(TMainWindow& window);

    /// The recent files menu from the file commands' list, most recent first.
    void ShowRecentFiles();
    /// The texts made from numbers (the rates) again in the language in force, which the
    /// language menu shows checked.
    void Retranslate();

    /// Called with the language the user picked; by default it puts it in force.
    std::function<void(TLanguage)> LanguagePicked = [](TLanguage language) { ApplyLanguage(language); };

    QMenu* FileMenu = nullptr;
    QMenu* RecentMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* LanguageMenu = nullptr;
    QMenu* SimulationMenu = nullptr;
    QMenu* RateMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* PersianAction = nullptr;
    QAction* EnglishAction = nullptr;
    QAction* GuideAction = nullptr;
    QAction* KeysAction = nullptr;
    QAction* AboutAction = nullptr;
    QAction* AboutQtAction = nullptr;
    /// One checkable item per run rate, in the order of kRunRates.
    QList<QAction*> RateActions;

private:
    void BuildFileMenu();
    void BuildViewMenu();
    void BuildSimulationMenu();
    void BuildHelpMenu();
    /// The checked language and rate follow what is in force.
    void ShowLanguage();
    void ShowRate(int index);

    TMainWindow& window_;
    QActionGroup* rates_ = nullptr;
    QActionGroup* languages_ = nullptr;
};

} // namespace antsim
