/*
 * Holds the one list of actions, keys and describing texts, and answers from it. KeyTable builds
 * the list on its first call and hands out the same one afterwards; KeysOf searches it by action
 * name, and KeyListLines walks it to make the help lines, naming keys through KeyName. The table
 * stores untranslated texts and Tr runs at each call, so a change of language shows in the next
 * key list without rebuilding the table.
 */
#include "app/key_table.h"

#include "app/language.h"
#include "app/texts.h"

namespace antsim {

namespace {

QKeySequence Ctrl(int key) { return QKeySequence(Qt::CTRL | key); }
// The modifier is part of the sequence, so 1 on the keypad and 1 on the main block are different
// values.
QKeySequence Keypad(int key) { return QKeySequence(Qt::KeypadModifier | key); }

QList<TKeyedAction> ToolKeys()
{
    // The number keys, on the main block and the keypad, pick the tools in the selector's order.
    QList<TKeyedAction> tools;
    static const char* const kNames[] = {"ToolAction0", "ToolAction1", "ToolAction2",
                                         "ToolAction3", "ToolAction4", "ToolAction5"};
    // A tool added without a name here stops the build instead of reading past the array below.
    static_assert(std::size(kNames) == kToolCount);
    // Relies on Qt numbering the digit keys in a row: tool 0 gets 1, tool 5 gets 6.
    for (int tool = 0; tool < kToolCount; ++tool)
        tools.append({kNames[tool], {QKeySequence(Qt::Key_1 + tool), Keypad(Qt::Key_1 + tool)}});
    return tools;
}

} // namespace

const QList<TKeyLine>& KeyTable()
{
    // Each action needs at least one key: KeyListLines takes the first without checking.
    static const QList<TKeyLine> table = {
        {{{"PauseAction", {QKeySequence(Qt::Key_Space)}}}, kPauseKeysLine},
        {{{"StepForwardAction", {QKeySequence(Qt::Key_Right)}}, {"StepBackAction", {QKeySequence(Qt::Key_Left)}}},
         kStepKeysLine},
        {{{"ResetAction", {Ctrl(Qt::Key_R)}}}, kResetKeysLine},
        {{{"FasterAction", {QKeySequence(Qt::Key_Plus), Keypad(Qt::Key_Plus)}},
          {"SlowerAction", {QKeySequence(Qt::Key_Minus), Keypad(Qt::Key_Minus)}}},
         kRateKeysLine},
        {ToolKeys(), kToolKeysLine},
        {{{"SaveStateAction", {Ctrl(Qt::Key_S)}}, {"OpenStateAction", {Ctrl(Qt::Key_O)}}}, kStateKeysLine},
        {{{"SaveSessionAction", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
          {"OpenSessionAction", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}}},
         kSessionKeysLine},
        {{{"SavePictureAction", {Ctrl(Qt::Key_P)}}}, kPictureKeysLine},
        {{{"ExportVideoAction", {Ctrl(Qt::Key_E)}}}, kVideoKeysLine},
        {{{"ChartAction", {QKeySequence(Qt::Key_C)}},
          {"ActivityAction", {QKeySequence(Qt::Key_A)}},
          {"TrafficAction", {QKeySequence(Qt::Key_T)}},
          {"NewsAction", {QKeySequence(Qt::Key_N)}}},
         kObserveKeysLine},
        {{{"InspectorAction", {QKeySequence(Qt::Key_I)}}}, kInspectorKeysLine},
        // Ctrl++ as well as Ctrl+=: on most keyboards + is Shift+=.
        {{{"ZoomInAction", {Ctrl(Qt::Key_Equal), Ctrl(Qt::Key_Plus)}},
          {"ZoomOutAction", {Ctrl(Qt::Key_Minus)}},
          {"ZoomFitAction", {Ctrl(Qt::Key_0)}}},
         kZoomKeysLine},
        {{{"CompareAction", {QKeySequence(Qt::Key_F)}}}, kCompareKeysLine},
        {{{"GuideAction", {QKeySequence(Qt::Key_F1)}}, {"KeysAction", {QKeySequence(Qt::SHIFT | Qt::Key_F1)}}},
         kHelpKeysLine},
        {{{"QuitAction", {Ctrl(Qt::Key_Q)}}}, kQuitKeysLine},
    };
    return table;
}

QList<QKeySequence> KeysOf(const char* action)
{
    // Compares the characters, not the pointers, so an equal name from anywhere finds its action.
    const QLatin1String name(action);
    for (const TKeyLine& line : KeyTable())
        for (const TKeyedAction& keyed : line.Actions)
            if (name == QLatin1String(keyed.Action))
                return keyed.Keys;
    return {};
}

QString KeyName(const QKeySequence& key)
{
    // Modifiers are part of the combined value, so only the bare keys match: Ctrl with minus goes
    // to the default and reads "Ctrl+-".
    switch (key[0].toCombined()) {
    case Qt::Key_Space: return Tr(kSpaceKeyName);
    case Qt::Key_Left: return Tr(kLeftKeyName);
    case Qt::Key_Right: return Tr(kRightKeyName);
    case Qt::Key_Minus: return QStringLiteral("\u2212"); // a minus, as wide as the plus beside it
    default: return key.toString(QKeySequence::PortableText);
    }
}

QStringList KeyListLines()
{
    // A line of many keys in a row ("1 … 6") names its first and last.
    constexpr qsizetype kMostKeysNamed = 4;
    QStringList lines;
    for (const TKeyLine& line : KeyTable()) {
        QStringList keys;
        for (const TKeyedAction& keyed : line.Actions)
            keys << KeyName(keyed.Keys.front());
        // Six tools exceed four, giving "1 … 6"; a line of exactly four is still written out, as
        // "C / A / T / N".
        const QString named = keys.size() > kMostKeysNamed ? keys.front() + QStringLiteral(" … ") + keys.back()
                                                            : keys.join(QStringLiteral(" / "));
        lines << named + QStringLiteral(": ") + Tr(line.Text);
    }
    return lines;
}

} // namespace antsim
