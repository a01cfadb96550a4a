#pragma once
// The window's languages. Its texts are written in Persian (texts.cpp, each marked for Qt
// Linguist); Persian is the source language, so Persian needs no translation of the program's own
// texts, only Qt's Persian texts for its own dialogs and buttons. English comes from the program's
// translation file (translations/antsim_en.ts, built into the program).
//
// Widgets are built with their Persian texts; RetranslateTexts then puts every fixed text of a
// widget tree into the language in force, and again whenever the language changes. Texts that
// change as the run goes (counters, notices, messages) are made through Tr when they are shown.

#include <QString>
#include <optional>

class QObject;

namespace antsim {

enum class TLanguage { Persian, English };

/// The context of every text of the window in the translation files.
inline constexpr const char* kTextContext = "antsim";

/// The text `source` (Persian, UTF-8) in the language in force; `source` itself when it has no
/// translation (always so in Persian).
QString Tr(const char* source);
QString Tr(const QString& source);

/// "fa" or "en" (as on the command line and in the settings); nothing for anything else.
std::optional<TLanguage> LanguageFromCode(const QString& code);
QString LanguageCode(TLanguage language);
/// Persian reads right to left, English left to right.
Qt::LayoutDirection LanguageDirection(TLanguage language);

/// Puts `language` in force for the whole application: Qt's own Persian texts for Persian (from
/// Qt's translations folder; without them Qt's dialogs stay English, with a warning), the
/// program's English texts for English. Every widget is then told (QEvent::LanguageChange, posted).
/// Returns false, changing nothing, when a translation the language needs cannot be loaded.
bool ApplyLanguage(TLanguage language);
/// The language last put in force; Persian before any.
TLanguage CurrentLanguage();
/// Takes every translation out again: the texts as they are built, and Qt's in English.
void RemoveTranslations();

/// Puts the fixed texts of `root` and of every object under it into the language in force:
/// captions, titles, tool tips, action and menu texts, list items. Each object keeps the Persian
/// source of what it shows, so that any language can follow any other. A text its owner changed
/// since (a counter, a caption that follows the run) is left to that owner to set again.
void RetranslateTexts(QObject* root);

} // namespace antsim
