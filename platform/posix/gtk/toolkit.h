// GTK started on the display, once, by whichever window comes first, and
// the message box it shows.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace kadotag::platform {

// false when there is no display to open.
bool StartToolkit();

// The box that ShowMessageBox runs, not yet shown; the caller owns it.
GtkWidget* NewMessageBox(const std::string& text, const std::string& caption,
                         unsigned style);

}  // namespace kadotag::platform
