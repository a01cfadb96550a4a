/*
 * Builds the window's menus once, mostly from actions that the window, its docks and its bars
 * already own, so those must exist before the constructor runs. Clicks go out to the window's file
 * commands, rate box and form, or to the language callback. The check marks come back from the
 * state in force: ShowRate follows the rate box, ShowLanguage follows CurrentLanguage. Retranslate
 * can be called again at any time after construction, and the recent files menu is emptied and
 * refilled on each change.
 */
#include "app/main_menu.h"

#include "app/file_commands.h"
#include "app/help_boxes.h"
#include "app/key_table.h"
#include "app/main_window.h"
#include "app/texts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace antsim {

namespace {

// For captions set once, which stay in their Persian source here. Texts that are made anew on each
// call use Tr instead.
QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

TMainMenu::TMainMenu(TMainWindow& window) : QObject(&window), window_(window)
{
    // The order of these calls is the order of the menus on the bar. Retranslate comes last
    // because it needs the rate items, both language items and the recent files menu.
    BuildFileMenu();
    BuildViewMenu();
    BuildSimulationMenu();
    BuildHelpMenu();
    Retranslate();
}

void TMainMenu::BuildFileMenu()
{
    FileMenu = window_.menuBar()->addMenu(FromUtf8(kFileMenuCaption));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->addAction(window_.OpenStateAction);
    FileMenu->addAction(window_.OpenSessionAction);
    RecentMenu = FileMenu->addMenu(FromUtf8(kRecentMenuCaption));
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    FileMenu->addSeparator();
    FileMenu->addAction(window_.SaveStateAction);
    FileMenu->addAction(window_.SaveSessionAction);
    FileMenu->addAction(window_.SavePictureAction);
    FileMenu->addAction(window_.ExportVideoAction);
    FileMenu->addSeparator();
    FileMenu->addAction(window_.QuitAction);
    // The file commands call this back when their list changes. The callback holds this menu, so
    // it must not be called after the menu is gone.
    window_.Files->RecentChanged = [this] { ShowRecentFiles(); };
    ShowRecentFiles();
}

void TMainMenu::ShowRecentFiles()
{
    // The items made by the previous call belong to this menu, so clearing deletes them along with
    // their connections.
    RecentMenu->clear();
    const QStringList files = window_.Files->RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // The name first, then its folder: the name is what tells files apart.
        const QFileInfo file(files[i]);
        // Both parts go into one arg call, so a file name that itself contains %2 is not taken for
        // a placeholder. A file /data/run1 shows as "run1  (/data)".
        auto* item = RecentMenu->addAction(QStringLiteral("%1  (%2)").arg(file.fileName(),
                                                                          QDir::toNativeSeparators(file.path())));
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i));
        item->setData(files[i]);
        // The path is copied into the handler, since the list is a local that ends with this call.
        connect(item, &QAction::triggered, this, [this, path = files[i]] { window_.Files->OpenRecent(path); });
    }
    // An empty list gives one disabled line and returns early, with no separator and no item to
    // clear the list.
    if (files.isEmpty()) {
        QAction* empty = RecentMenu->addAction(Tr(kRecentEmptyItem));
        empty->setEnabled(false);
        return;
    }
    RecentMenu->addSeparator();
    QAction* clear = RecentMenu->addAction(Tr(kRecentClearItem));
    clear->setObjectName(QStringLiteral("RecentClear"));
    connect(clear, &QAction::triggered, this, [this] { window_.Files->ClearRecentFiles(); });
}

void TMainMenu::BuildViewMenu()
{
    ViewMenu = window_.menuBar()->addMenu(FromUtf8(kViewMenuCaption));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    TObserveControls& observe = *window_.Form->Observe;
    ViewMenu->addAction(observe.ChartAction);
    // Qt makes this action and keeps its check mark in step with the dock. It has no key of its
    // own, so it gets its keys here and is added to the window, as MakeAction does for the
    // window's actions.
    QAction* inspector = window_.InspectorDock->toggleViewAction();
    inspector->setObjectName(QStringLiteral("InspectorAction"));
    inspector->setShortcuts(KeysOf("InspectorAction"));
    inspector->setShortcutContext(Qt::WindowShortcut);
    window_.addAction(inspector);
    ViewMenu->addAction(inspector);
    ViewMenu->addSeparator();
    for (QAction* overlay : {observe.ActivityAction, observe.TrafficAction, observe.NewsAction})
        ViewMenu->addAction(overlay);
    ViewMenu->addSeparator();
    for (QAction* zoom : {window_.ZoomInAction, window_.ZoomOutAction, window_.ZoomFitAction})
        ViewMenu->addAction(zoom);
    ViewMenu->addSeparator();

    QMenu* bars = ViewMenu->addMenu(FromUtf8(kToolBarsMenuCaption));
    bars->setObjectName(QStringLiteral("BarsMenu"));
    for (QToolBar* bar : {window_.TimeBar, window_.ObserveBar})
        bars->addAction(bar->toggleViewAction());

    LanguageMenu = ViewMenu->addMenu(FromUtf8(kLanguageMenuCaption));
    LanguageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    // An action group is exclusive by default: checking one language unchecks the other.
    languages_ = new QActionGroup(this);
    const auto addLanguage = [this](const char* name, const char* caption, TLanguage language) {
        QAction* item = LanguageMenu->addAction(FromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        languages_->addAction(item);
        // Connected to triggered, not toggled: setChecked in ShowLanguage emits only toggled, so
        // showing the language never picks it again.
        connect(item, &QAction::triggered, this, [this, language] {
            if (language != CurrentLanguage() && LanguagePicked)
                LanguagePicked(language);
            // The click has already moved the check mark. If English was clicked but could not be
            // loaded, CurrentLanguage is still Persian and the mark goes back.
            ShowLanguage();
        });
        return item;
    };
    PersianAction = addLanguage("PersianAction", kPersianItem, TLanguage::Persian);
    EnglishAction = addLanguage("EnglishAction", kEnglishItem, TLanguage::English);
}

void TMainMenu::BuildSimulationMenu()
{
    SimulationMenu = window_.menuBar()->addMenu(FromUtf8(kSimulationMenuCaption));
    SimulationMenu->setObjectName(QStringLiteral("SimulationMenu"));
    for (QAction* action : {window_.PauseAction, window_.StepForwardAction, window_.StepBackAction,
                            window_.ResetAction})
        SimulationMenu->addAction(action);
    SimulationMenu->addSeparator();
    SimulationMenu->addAction(window_.FasterAction);
    SimulationMenu->addAction(window_.SlowerAction);
    RateMenu = SimulationMenu->addMenu(FromUtf8(kRateMenuCaption));
    RateMenu->setObjectName(QStringLiteral("RateMenu"));
    rates_ = new QActionGroup(this);
    for (int index = 0; index < kRunRateCount; ++index) {
        // The text stays empty until Retranslate fills it. The item's place must match both
        // kRunRates and the rate box, as one index serves all three.
        QAction* item = RateMenu->addAction(QString());
        item->setObjectName(QStringLiteral("RateAction%1").arg(index));
        item->setCheckable(true);
        rates_->addAction(item);
        // Through the rate box, which the keys, the settings and the tool bar go through too.
        connect(item, &QAction::triggered, this, [this, index] { window_.RateBox->setCurrentIndex(index); });
        RateActions << item;
    }
    connect(window_.RateBox, &QComboBox::currentIndexChanged, this, [this](int index) { ShowRate(index); });
    // The box signals only changes, so the rate it already holds is shown by hand.
    ShowRate(window_.RateBox->currentIndex());
    SimulationMenu->addSeparator();
    SimulationMenu->addAction(window_.CompareAction);
    QMenu* tools = SimulationMenu->addMenu(FromUtf8(kToolMenuCaption));
    tools->setObjectName(QStringLiteral("ToolMenu"));
    tools->addActions(window_.ToolActions);
}

void TMainMenu::BuildHelpMenu()
{
    HelpMenu = window_.menuBar()->addMenu(FromUtf8(kHelpMenuCaption));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    // The name serves both as the object name and as the entry looked up in the key table.
    const auto add = [this](const char* name, const char* caption) {
        QAction* item = HelpMenu->addAction(FromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcuts(KeysOf(name));
        item->setShortcutContext(Qt::WindowShortcut);
        window_.addAction(item);
        return item;
    };
    GuideAction = add("GuideAction", kGuideItem);
    KeysAction = add("KeysAction", kKeysItem);
    HelpMenu->addSeparator();
    AboutAction = add("AboutAction", kAboutItem);
    AboutQtAction = add("AboutQtAction", kAboutQtItem);
    connect(GuideAction, &QAction::triggered, this, [this] { ShowGuide(&window_); });
    connect(KeysAction, &QAction::triggered, this, [this] { window_.Form->Button2Click(); });
    // The seed is read at the click, not when the menu is built, because the world is created
    // later; without a world the box gets 0.
    connect(AboutAction, &QAction::triggered, this,
            [this] { ShowAbout(&window_, window_.Run.Created() ? window_.Run.World().StartSeed : 0); });
    connect(AboutQtAction, &QAction::triggered, this, [this] { ShowAboutQt(&window_); });
}

void TMainMenu::Retranslate()
{
    for (int index = 0; index < RateActions.size(); ++index) {
        const int rate = kRunRates[index];
        // The as-fast-as-possible entry is a marker, not a number to show, so it has a caption of
        // its own.
        RateActions[index]->setText(rate == kAsFastAsPossible ? Tr(kAsFastAsPossibleCaption)
                                                              : Tr(kStatusRate).arg(rate));
    }
    ShowLanguage();
    // The recent files menu has translated items of its own, which are made again by refilling it.
    ShowRecentFiles();
}

// Anything but English checks the Persian item, and the group unchecks the other.
void TMainMenu::ShowLanguage()
{
    (CurrentLanguage() == TLanguage::English ? EnglishAction : PersianAction)->setChecked(true);
}

void TMainMenu::ShowRate(int index)
{
    // A combo box reports -1 when nothing is selected; the last check mark then stays.
    if (index >= 0 && index < RateActions.size())
        RateActions[index]->setChecked(true);
}

} // namespace antsim
