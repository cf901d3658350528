// How every window of the program behaves towards the user's keys and the
// screen.
#pragma once

#include <gtk/gtk.h>

namespace kadotag::platform {

// Keys typed for another window must not answer this one when it comes up
// and takes the focus: key presses count only once the window has been
// shown for a moment without one. Connect before any key handler of its
// own.
void IgnoreEarlyKeys(GtkWidget* window);

// A label that wraps long names without adding characters of its own (no
// hyphens at the breaks).
void ShowTextAsIs(GtkLabel* label);

// The height left for a window's scrolling part on the monitor it will
// appear on, when the rest of the window takes chrome pixels.
int HeightLeftOnScreen(int chrome);

}  // namespace kadotag::platform
