#pragma once
// The main window in the language in force: its fixed texts, the texts it makes from numbers and
// keys, the explanation box and the reading direction of the window and the designed form.

namespace antsim {

class TMainWindow;

/// Puts `window` into the language in force (CurrentLanguage); done when the window is built and
/// whenever the language changes. The designed form's controls keep their places.
void RetranslateWindow(TMainWindow& window);
/// Gives the controls that show no text of their own (the playfields, the fields, the timeline)
/// the names and descriptions a screen reader says, and the form's labels their fields; done once,
/// when the window is built (RetranslateWindow keeps them in the language in force).
void NameForScreenReaders(TMainWindow& window);

} // namespace antsim
