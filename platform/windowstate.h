// What the window system keeps about a top-level window beyond its geometry.
#pragma once

class QWindow;

namespace zarn {

// Takes the full-screen mark off the X11 state (_NET_WM_STATE) of a window
// that is not on screen. Qt only ever adds to that property while a window is
// unmapped and leaves the removal to the window manager, so without one a
// window restored from full screen would keep the mark (and a window manager
// started later would make it full screen again). Does nothing on other
// platforms or for a window without a native handle.
void dropfullscreenmark(QWindow* window);

// Whether a window manager runs (X11: one has announced itself on the root
// window). False on other platforms.
bool windowmanagerruns();

}  // namespace zarn
