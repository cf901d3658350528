#include "frontend/gtk/head_rows.h"

namespace kadotag::frontend {
namespace {

// A head is the row with files under it; every other row is a file.
bool IsFile(GtkTreeModel* model, GtkTreePath* path) {
  GtkTreeIter iter;
  return model != nullptr && gtk_tree_model_get_iter(model, &iter, path) &&
         !gtk_tree_model_iter_has_child(model, &iter);
}

gboolean Selectable(GtkTreeSelection*, GtkTreeModel* model, GtkTreePath* path,
                    gboolean, gpointer) {
  return IsFile(model, path) ? TRUE : FALSE;
}

// The file the cursor was last on: where it comes from tells which way it
// is going.
struct Cursor {
  GtkTreePath* last = nullptr;
  ~Cursor() {
    if (last != nullptr) gtk_tree_path_free(last);
  }
};

// The file the cursor lands on in place of the head at path: the last of
// the group above when it was going up, else the head's first.
GtkTreePath* FileBeside(GtkTreeModel* model, GtkTreePath* head,
                        const Cursor& cursor) {
  const gint index = gtk_tree_path_get_indices(head)[0];
  const bool up = cursor.last != nullptr &&
                  gtk_tree_path_compare(cursor.last, head) > 0 && index > 0;
  if (!up) return gtk_tree_path_new_from_indices(index, 0, -1);
  GtkTreeIter above;
  if (!gtk_tree_model_iter_nth_child(model, &above, nullptr, index - 1)) {
    return nullptr;
  }
  const gint files = gtk_tree_model_iter_n_children(model, &above);
  return gtk_tree_path_new_from_indices(index - 1, files - 1, -1);
}

void CursorChanged(GtkTreeView* tree, Cursor* cursor) {
  GtkTreePath* path = nullptr;
  gtk_tree_view_get_cursor(tree, &path, nullptr);
  if (path == nullptr) return;
  GtkTreeModel* const model = gtk_tree_view_get_model(tree);
  if (IsFile(model, path)) {
    if (cursor->last != nullptr) gtk_tree_path_free(cursor->last);
    cursor->last = path;
    return;
  }
  GtkTreePath* const file = FileBeside(model, path, *cursor);
  if (file != nullptr && IsFile(model, file)) {
    // Moved on at once, the cursor is never seen on the head.
    gtk_tree_view_set_cursor(tree, file, nullptr, FALSE);
    // Come down to a group's first file, its head stays in sight.
    if (gtk_tree_path_is_ancestor(path, file)) {
      gtk_tree_view_scroll_to_cell(tree, path, nullptr, FALSE, 0, 0);
    }
  }
  if (file != nullptr) gtk_tree_path_free(file);
  gtk_tree_path_free(path);
}

}  // namespace

void KeepHeadsAsTitles(GtkTreeView* tree) {
  gtk_tree_selection_set_select_function(gtk_tree_view_get_selection(tree),
                                         Selectable, nullptr, nullptr);
  auto* const cursor = new Cursor;
  g_signal_connect_data(
      tree, "cursor-changed", G_CALLBACK(CursorChanged), cursor,
      [](gpointer data, GClosure*) { delete static_cast<Cursor*>(data); },
      GConnectFlags{});
  // No arrow to fold a head: its files stay in sight, set in under it.
  g_signal_connect(tree, "test-collapse-row",
                   G_CALLBACK(+[](GtkTreeView*, GtkTreeIter*, GtkTreePath*,
                                  gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  int expander = 0;
  gtk_widget_style_get(GTK_WIDGET(tree), "expander-size", &expander, nullptr);
  gtk_tree_view_set_show_expanders(tree, FALSE);
  gtk_tree_view_set_level_indentation(tree, expander);
}

}  // namespace kadotag::frontend
