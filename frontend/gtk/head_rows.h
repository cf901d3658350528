// A folder's head in a tree view of files: a title over its files, not a
// row to act on. It is never selected, the cursor passes over it to the
// next file the way it was going, and its files are never hidden under it.
// Heads are the rows with children, in whatever model the tree shows.
#pragma once

#include <gtk/gtk.h>

namespace kadotag::frontend {

void KeepHeadsAsTitles(GtkTreeView* tree);

}  // namespace kadotag::frontend
