// The menu bar and the languages: every command of the window in a menu with the key that works,
// the English interface without a Persian letter and reading left to right, and the way back to
// Persian with every text exactly as designed.

#include "app/key_table.h"
#include "app/language.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/radio_group.h"
#include "app/texts.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QLineEdit>
#include <QScrollBar>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QMessageBox>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace antsim;

namespace {

std::unique_ptr<TMainWindow> MakeWindow()
{
    auto window = MakeTestWindow();
    window->Run.SetPaused(true); // the status bar holds still
    window->RefreshStatus();
    window->show();
    return window;
}

// Every action a menu holds, in its submenus too.
QList<QAction*> MenuActions(const QMenu* menu)
{
    QList<QAction*> found;
    for (QAction* action : menu->actions()) {
        found << action;
        if (action->menu())
            found << MenuActions(action->menu());
    }
    return found;
}

QList<QAction*> MenuBarActions(const TMainWindow& window)
{
    QList<QAction*> found;
    for (QAction* top : window.menuBar()->actions())
        found << MenuActions(top->menu());
    return found;
}

// Every text the window shows or tells (captions, items, tips, menus, bars, docks, the form's
// controls, the explanation), by where it is: the owner's name and kind, what the text is, and
// how many such texts came before it.
std::map<QString, QString> WindowTexts(TMainWindow& window)
{
    std::map<QString, QString> texts;
    std::map<QString, int> seen;
    const auto add = [&](const QObject* owner, const char* what, const QString& text) {
        if (text.isEmpty())
            return;
        const QString where = owner->objectName() + QLatin1Char('/') +
                              QString::fromLatin1(owner->metaObject()->className()) + QLatin1Char('/') +
                              QString::fromLatin1(what);
        texts[where + QLatin1Char('#') + QString::number(seen[where]++)] = text;
    };
    add(&window, "title", window.windowTitle());
    for (QAction* action : MenuBarActions(window) + window.actions() + window.TimeBar->actions() +
                               window.ObserveBar->actions()) {
        add(action, "text", action->text());
        add(action, "tip", action->toolTip());
    }
    for (QAction* top : window.menuBar()->actions())
        add(top, "menu", top->text());
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        add(widget, "tip", widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(label, "text", label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button, "text", button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(group, "title", group->title());
        if (auto* dock = qobject_cast<QDockWidget*>(widget))
            add(dock, "title", dock->windowTitle());
        if (auto* bar = qobject_cast<QToolBar*>(widget))
            add(bar, "title", bar->windowTitle());
        if (auto* box = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < box->count(); ++i)
                add(box, QByteArray::number(i).constData(), box->itemText(i));
    }
    add(window.Form->Memo1, "text", window.Form->Memo1->toPlainText());
    return texts;
}

bool HasPersian(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// Puts `language` in force and lets the window hear of it.
void Switch(TLanguage language)
{
    ASSERT_TRUE(ApplyLanguage(language));
    QApplication::processEvents();
}

class LanguageTest : public ::testing::Test {
protected:
    // Every test leaves the application as the others expect it: no translation at all.
    void TearDown() override
    {
        RemoveTranslations();
        QApplication::processEvents();
    }
};

} // namespace

// Every action of the window sits in a menu, and the one listed for each command, with its key.
TEST(MainMenuTest, MenusHoldEveryCommandWithTheKeyThatWorks)
{
    const auto window = MakeWindow();
    const QList<QAction*> inMenus = MenuBarActions(*window);
    for (QAction* action : window->actions())
        EXPECT_TRUE(inMenus.contains(action)) << action->objectName().toStdString() << " is in no menu";

    struct Item {
        const char* menu;
        const char* action;
        QKeySequence keys;
    };
    const Item items[] = {
        {"FileMenu", "OpenStateAction", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"FileMenu", "OpenSessionAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {"FileMenu", "SaveStateAction", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"FileMenu", "SaveSessionAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"FileMenu", "SavePictureAction", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"FileMenu", "ExportVideoAction", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"FileMenu", "QuitAction", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"ViewMenu", "ChartAction", QKeySequence(Qt::Key_C)},
        {"ViewMenu", "InspectorAction", QKeySequence(Qt::Key_I)},
        {"ViewMenu", "ActivityAction", QKeySequence(Qt::Key_A)},
        {"ViewMenu", "TrafficAction", QKeySequence(Qt::Key_T)},
        {"ViewMenu", "NewsAction", QKeySequence(Qt::Key_N)},
        {"ViewMenu", "ZoomInAction", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"ViewMenu", "ZoomOutAction", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"ViewMenu", "ZoomFitAction", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"SimulationMenu", "PauseAction", QKeySequence(Qt::Key_Space)},
        {"SimulationMenu", "StepForwardAction", QKeySequence(Qt::Key_Right)},
        {"SimulationMenu", "StepBackAction", QKeySequence(Qt::Key_Left)},
        {"SimulationMenu", "ResetAction", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"SimulationMenu", "FasterAction", QKeySequence(Qt::Key_Plus)},
        {"SimulationMenu", "SlowerAction", QKeySequence(Qt::Key_Minus)},
        {"SimulationMenu", "ToolAction0", QKeySequence(Qt::Key_1)},
        {"SimulationMenu", "ToolAction5", QKeySequence(Qt::Key_6)},
        {"HelpMenu", "GuideAction", QKeySequence(Qt::Key_F1)},
        {"HelpMenu", "KeysAction", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {"HelpMenu", "AboutAction", QKeySequence()},
        {"HelpMenu", "AboutQtAction", QKeySequence()},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.action);
        const auto* menu = window->findChild<QMenu*>(QString::fromLatin1(item.menu));
        ASSERT_NE(menu, nullptr);
        QAction* found = nullptr;
        for (QAction* action : MenuActions(menu))
            if (action->objectName() == QLatin1String(item.action))
                found = action;
        ASSERT_NE(found, nullptr) << "not in " << item.menu;
        EXPECT_EQ(found->shortcut(), item.keys);
        EXPECT_FALSE(found->text().isEmpty());
        // A menu shows an item's key unless told not to; a key that is only the window's would not
        // show, or not work, from a menu of another window.
        EXPECT_TRUE(found->isShortcutVisibleInContextMenu() || found->shortcut().isEmpty());
        if (!item.keys.isEmpty()) {
            EXPECT_EQ(found->shortcutContext(), Qt::WindowShortcut);
        }
    }
    // The menus read right to left with the window.
    EXPECT_EQ(window->menuBar()->layoutDirection(), Qt::RightToLeft);
}

// No key is given twice anywhere in the window (Qt would take it for ambiguous and do nothing);
// every key comes from the key table, and the key list (Shift+F1) tells of every key there is.
TEST(MainMenuTest, EveryKeyWorksOnceAndTheKeyListNamesIt)
{
    const auto window = MakeWindow();
    QList<QAction*> actions = window->findChildren<QAction*>() + window->actions() + MenuBarActions(*window);
    std::sort(actions.begin(), actions.end());
    actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
    std::map<QString, QStringList> holders; // each key and the actions that hold it
    QStringList keyed;
    for (QAction* action : actions) {
        for (const QKeySequence& key : action->shortcuts())
            holders[key.toString(QKeySequence::PortableText)] << action->objectName();
        if (!action->shortcuts().isEmpty()) {
            keyed << action->objectName();
            EXPECT_EQ(action->shortcuts(), KeysOf(qPrintable(action->objectName())))
                << action->objectName().toStdString() << ": a key outside the key table";
        }
    }
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        holders[shortcut->key().toString(QKeySequence::PortableText)] << shortcut->objectName();
    for (const auto& [key, names] : holders)
        EXPECT_EQ(names.size(), 1) << key.toStdString() << " is given to " << names.join(u", ").toStdString();

    // Every line of the table is in the list, and every action keyed in the window is in the table.
    const QString help = HelpText();
    for (const TKeyLine& line : KeyTable())
        for (const TKeyedAction& action : line.Actions)
            keyed.removeAll(QString::fromLatin1(action.Action));
    EXPECT_TRUE(keyed.isEmpty()) << "keyed outside the table: " << keyed.join(u", ").toStdString();
    for (const QString& line : KeyListLines())
        EXPECT_TRUE(help.contains(line)) << line.toStdString();
    // The keys a user looks for, each on its line with what it does.
    for (const char* expected : {"I: ", "Ctrl+= / Ctrl+- / Ctrl+0: ", "Ctrl+E: ", "F1 / Shift+F1: ", "Ctrl+Q: ",
                                 "1 … 6: ", "C / A / T / N: ", "F: "})
        EXPECT_TRUE(help.contains(QString::fromUtf8(expected))) << expected;
}

// The rate and tool items act as the keys and the rate box do, and show what is in force.
TEST(MainMenuTest, RateItemsFollowTheRateAndSetIt)
{
    const auto window = MakeWindow();
    TMainMenu& menu = *window->Menu;
    ASSERT_EQ(menu.RateActions.size(), kRunRateCount);
    for (int index = 0; index < kRunRateCount; ++index) {
        menu.RateActions[index]->trigger();
        EXPECT_EQ(window->Run.Rate(), kRunRates[index]);
        EXPECT_EQ(window->RateBox->currentIndex(), index);
    }
    window->SlowerAction->trigger();
    EXPECT_TRUE(menu.RateActions[kRunRateCount - 2]->isChecked()) << "the checked rate follows the keys";
    EXPECT_EQ(menu.RateActions[0]->text(), QString::fromUtf8("1 فریم در ثانیه"));
    EXPECT_EQ(menu.RateActions.back()->text(), QString::fromUtf8(kAsFastAsPossibleCaption));
}

// A screen reader finds every control of the window (the form's, the bars', the docks', the second
// pane's) and the playfield by a name and a description, in Persian and in English; the form's
// labels name their fields.
TEST_F(LanguageTest, EveryControlAndThePlayfieldHaveAnAccessibleNameAndDescription)
{
    const auto window = MakeWindow();
    window->CompareAction->trigger(); // the second pane and its fields
    window->Form->Observe->ChartAction->trigger();
    window->InspectorDock->show();
    QApplication::processEvents();
    EXPECT_EQ(window->Form->Label1->buddy(), window->Form->Edit1);
    EXPECT_EQ(window->Form->Label3->buddy(), window->Form->Edit3);
    EXPECT_EQ(window->Form->Label4->buddy(), window->Form->Edit4);
    const auto isControl = [](const QWidget* widget) {
        return widget->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(widget) ||
               qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget) ||
               qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
               qobject_cast<const QAbstractScrollArea*>(widget);
    };
    for (const TLanguage language : {TLanguage::Persian, TLanguage::English}) {
        Switch(language);
        int controls = 0;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Qt's own parts of a control (a scroll bar, a view's viewport, a dock's title buttons,
            // a menu) and what is not shown are not the window's controls.
            const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
            if (!widget->isVisibleTo(window.get()) || !isControl(widget) || qobject_cast<QScrollBar*>(widget) ||
                widget->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QMenu*>(widget) ||
                (area && area->viewport() == widget))
                continue;
            ++controls;
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(shown, nullptr);
            const QString what = widget->parentWidget()->objectName() + QLatin1Char('>') + widget->objectName() +
                                 QLatin1Char('/') + QString::fromLatin1(widget->metaObject()->className());
            SCOPED_TRACE(what.toStdString());
            const QString name = shown->text(QAccessible::Name);
            const QString description = shown->text(QAccessible::Description);
            EXPECT_FALSE(name.trimmed().isEmpty()) << "no name";
            EXPECT_FALSE(description.trimmed().isEmpty()) << "no description";
            if (language == TLanguage::English) {
                EXPECT_FALSE(HasPersian(name + description)) << (name + " / " + description).toStdString();
            }
        }
        EXPECT_GT(controls, 20);
    }
}

// In English nothing Persian is left in the menus, the bars, the docks and the form, and the window
// reads left to right; back in Persian every text is as designed, byte for byte.
TEST_F(LanguageTest, EnglishHasNoPersianAndReadsLeftToRightAndPersianComesBackExactly)
{
    const auto window = MakeWindow();
    const std::map<QString, QString> persian = WindowTexts(*window);
    EXPECT_EQ(window->Form->GroupBox1->title(), QString::fromUtf8(kGroupBox1Caption));
    const QRect label3 = window->Form->Label3->geometry();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Switch(TLanguage::English);
        EXPECT_TRUE(window->Menu->EnglishAction->isChecked());
        for (const auto& [where, text] : WindowTexts(*window)) {
            EXPECT_FALSE(HasPersian(text)) << where.toStdString() << ": " << text.toStdString();
        }
        EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
        for (QWidget* part : std::initializer_list<QWidget*>{window->menuBar(), window->statusBar(), window->TimeBar,
                                                             window->Form, window->Form->GroupBox1, window->ChartDock})
            EXPECT_EQ(part->layoutDirection(), Qt::LeftToRight) << part->objectName().toStdString();
        EXPECT_EQ(window->Form->Memo1->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
        EXPECT_FALSE(HasPersian(HelpText()));
        EXPECT_EQ(window->Form->Label3->text(), QStringLiteral("Craziness"));
        EXPECT_LE(window->Form->Label3->geometry().right(), window->Form->GroupBox2->width())
            << "the label grows to hold its English caption, inside its group";

        Switch(TLanguage::Persian);
        EXPECT_TRUE(window->Menu->PersianAction->isChecked());
        const std::map<QString, QString> back = WindowTexts(*window);
        EXPECT_EQ(back.size(), persian.size());
        for (const auto& [where, text] : persian) {
            const auto found = back.find(where);
            ASSERT_NE(found, back.end()) << where.toStdString();
            EXPECT_EQ(found->second, text) << where.toStdString();
        }
        EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(window->Form->Memo1->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
        EXPECT_EQ(window->Form->Label3->geometry(), label3) << "the designed place and size";
    }
}

// Picking English in the View menu puts it in force, for the whole application.
TEST_F(LanguageTest, TheLanguageMenuSwitchesTheLanguage)
{
    const auto window = MakeWindow();
    window->Menu->EnglishAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(CurrentLanguage(), TLanguage::English);
    EXPECT_EQ(window->Menu->FileMenu->title(), QStringLiteral("&File"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    window->Menu->PersianAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(CurrentLanguage(), TLanguage::Persian);
    EXPECT_EQ(window->Menu->FileMenu->title(), QString::fromUtf8(kFileMenuCaption));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
}

// Each help line starts from the right in Persian, the keys in it read as typed, and the longest
// line is laid out without breaking.
TEST(HelpBoxTest, EveryLineRightToLeftWithItsKeysLeftToRight)
{
    const QString shown = HelpBoxText(HelpText(), Qt::RightToLeft);
    const QFont font = QApplication::font();
    int keyLines = 0;
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(line.isRightToLeft()) << line.toStdString();
        // A run of keys in Latin letters or signs before the colon reads left to right: each
        // character of it is further right than the one before (the cursor at either end of the
        // run belongs to the words around it as much as to the run).
        const qsizetype start = line.indexOf(QChar(0x2066));
        if (start < 0)
            continue;
        ++keyLines;
        const qsizetype end = line.indexOf(QChar(0x2069));
        ASSERT_GT(end, start + 1) << line.toStdString();
        QTextLayout layout(line, font);
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine laid = layout.createLine();
        laid.setLineWidth(10000);
        layout.endLayout();
        for (qsizetype i = start + 3; i < end; ++i)
            EXPECT_GT(laid.cursorToX(int(i)), laid.cursorToX(int(i - 1))) << line.toStdString() << " at " << i;
    }
    // Space and the arrows are Persian words; the keys of the thirteen other lines are not.
    EXPECT_EQ(keyLines, 13);
    EXPECT_TRUE(shown.contains(QStringLiteral("\u2066+ / \u2212\u2069:")));
    EXPECT_FALSE(HelpBoxText(HelpText(), Qt::LeftToRight).contains(QChar(0x2066)));
}

// The help box as shown: every line of it starts at the right and stays on one line, whatever it
// begins with.
TEST(HelpBoxTest, TheBoxShowsEveryLineFromTheRightUnbroken)
{
    // A font as large as a screen of high dpi gives it: the longest line is then wider than a
    // message box likes to be.
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPixelSize(16);
    QApplication::setFont(large);
    const auto window = MakeWindow();
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen)
            return;
        seen = true;
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* document = label ? label->findChild<QTextDocument*>() : nullptr;
        ASSERT_NE(document, nullptr);
        QApplication::processEvents(); // shown and laid out
        (void)document->size();
        const double right = document->textWidth() > 0 ? document->textWidth() : label->width();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text().remove(QChar(0x200F)).trimmed();
            if (text.isEmpty())
                continue;
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(block.textDirection(), Qt::RightToLeft);
            ASSERT_EQ(block.layout()->lineCount(), 1) << "the line breaks";
            const QTextLine line = block.layout()->lineAt(0);
            EXPECT_GT(line.naturalTextRect().right() + block.layout()->position().x(), right - 12) << "not at the right";
        }
        box->accept();
    });
    poll.start(10);
    window->Menu->KeysAction->trigger();
    EXPECT_TRUE(seen);
    QApplication::setFont(font);
}
