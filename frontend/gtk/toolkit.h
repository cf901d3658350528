// GTK started on the display, once, by whichever window comes first, and
// the message box it shows.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "frontend/box_front_end.h"

namespace kadotag::frontend {

// false when there is no display to open.
bool StartToolkit();

// GTK opens the display on the first window. Without one the program cannot
// ask anything, so it ends here: a question that can't be shown must not
// count as an answer.
void StartToolkitOrExit();

// The box that ShowBox runs, not yet shown; the caller owns it.
GtkWidget* NewMessageBox(BoxKind kind, const std::string& text,
                         const std::string& caption);

}  // namespace kadotag::frontend
