#pragma once
// Ending the program on SIGTERM or SIGINT the way its close button does, so that what happens
// on closing (a recorded session's end, its last picture) happens then too.

class QWidget;

namespace antsim {

/// From now on SIGTERM and SIGINT close `window` as its close button does. The signal handler
/// only writes a byte into a pipe, all it may safely do; the event loop (the application's or that
/// of a box open meanwhile) reads it, dismisses every open dialog and box, and closes the window.
/// Returns false when the pipe or the handlers cannot be set up.
bool CloseOnTerminationSignals(QWidget* window);

/// Whether a signal has been taken in: the program is to end, and no longer waits for anyone
/// (a signal taken in before the application's event loop runs leaves the loop nothing to end).
bool TerminationRequested();

} // namespace antsim
