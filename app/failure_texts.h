#pragma once
// Failures in the user's language. The simulation and the file formats say what failed in English
// ("Cannot restore the state from "x": it is not a saved state of this program"), for the runner's
// and the sweep's standard error as much as for the window; the window says it in Persian. A
// message is read as what failed (restoring a state, reading a session, …) with a file, then why
// (a reason, perhaps after "line N: "); each part the window knows it says in Persian.

#include <QString>

namespace antsim {

struct TFailureText {
    /// What the window shows.
    QString Text;
    /// Whether every part was known; when not, the part not known is left out and the English
    /// message must be shown beside it (the error box's details).
    bool Whole = true;
};

/// `message`, a failure as the program words it in English, in Persian: the file names as they
/// are, read left to right inside the Persian sentence.
TFailureText PersianFailure(const QString& message);

} // namespace antsim
