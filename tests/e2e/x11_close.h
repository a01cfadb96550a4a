#pragma once

namespace antsim {
// Closing a window the way a window manager does, without one running.

/// Sends WM_DELETE_WINDOW to window `wid` on $DISPLAY; false when the display cannot be opened.
bool RequestWindowClose(unsigned long wid);

} // namespace antsim
