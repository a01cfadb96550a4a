#pragma once
// The window's keys, all in one table: which action each key triggers, and the line of the key
// list (Help → keys) that tells of it. Every action takes its keys from here (KeysOf), and the key
// list is made from here (KeyListLines), so a key cannot work without being listed, nor be given
// twice without the table's test noticing.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

namespace antsim {

/// An action, by its object name, and its keys; the first is the one menus and the list show.
struct TKeyedAction {
    const char* Action;
    QList<QKeySequence> Keys;
};

/// One line of the key list: the actions it tells of and what they do (a text for Tr).
struct TKeyLine {
    QList<TKeyedAction> Actions;
    const char* Text;
};

/// Every keyed action of the window, line by line as the key list shows them.
const QList<TKeyLine>& KeyTable();
/// The keys of the action named `action`; none when the table does not name it.
QList<QKeySequence> KeysOf(const char* action);
/// A key as the user reads it, in the language in force ("Space" and the arrows in words).
QString KeyName(const QKeySequence& key);
/// The key list, one line per line of the table: its keys, a colon and what they do.
QStringList KeyListLines();

} // namespace antsim
