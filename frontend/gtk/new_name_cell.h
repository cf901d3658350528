// A tree view cell for a new name: "→ base(tag).ext", where only the base
// gives way to a narrow column and the tag, the one thing to check, stays
// whole and bold; one line high, as a line cell. Properties "base", "tag"
// and "extension" (strings).
#pragma once

#include <gtk/gtk.h>

namespace kadotag::frontend {

GtkCellRenderer* NewNameCell();

}  // namespace kadotag::frontend
