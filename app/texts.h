#pragma once
// The fixed texts of the main window and its message boxes, in Persian, as UTF-8.

#include <QString>

inline constexpr int kToolCaptionCount = 6;
inline constexpr int kMemo1LineCount = 10;

extern const char* const kGroupBox1Caption;
extern const char* const kRadioGroup1Caption;
extern const char* const kGroupBox2Caption;
extern const char* const kLabel1Caption;
extern const char* const kLabel3Caption;
extern const char* const kLabel4Caption;
extern const char* const kButton1Caption;
extern const char* const kButton2Caption;
/// The file dialogs for saved states.
extern const char* const kSaveStateCaption;
extern const char* const kOpenStateCaption;
extern const char* const kStateFileFilter;
/// The items of the tool selector, in the order of the tools (obstacle first).
extern const char* const kToolCaptions[kToolCaptionCount];
/// The explanation box, one entry per line; lines 1, 3 and 9 end with a space.
extern const char* const kMemo1Lines[kMemo1LineCount];

/// The main window's caption: the Persian title and two credit segments, each after " - ".
QString FormCaption();
/// The application's title: the Persian name and a credit segment. It captions every message box.
QString ApplicationTitle();
/// The help message: four numbered items and two contact lines, each followed by "\n\r\n\r",
/// then a single space.
QString HelpText();
