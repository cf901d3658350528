// The floor of the list window's start-up bench: the least a GTK 3 program
// does to show one window with a tree view, six columns as the list window
// has, one row.
// Usage: minimal_tree_view
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 2;
  GtkListStore* store =
      gtk_list_store_new(6, G_TYPE_BOOLEAN, G_TYPE_STRING, G_TYPE_STRING,
                         G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
  GtkTreeIter row;
  gtk_list_store_append(store, &row);
  gtk_list_store_set(store, &row, 1, "clip.avi", 2, "/tmp/", 3, "64 x 48", 4,
                     "XVID (XviD MPEG-4)", 5, "clip(64x48 XviD MPEG-4).avi",
                     -1);
  GtkWidget* tree = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  gtk_tree_view_append_column(
      GTK_TREE_VIEW(tree),
      gtk_tree_view_column_new_with_attributes(
          "Rename", gtk_cell_renderer_toggle_new(), "active", 0, nullptr));
  const char* titles[] = {"Name", "Folder", "Frame size", "Codec", "New name"};
  for (int i = 0; i < 5; ++i) {
    gtk_tree_view_append_column(
        GTK_TREE_VIEW(tree),
        gtk_tree_view_column_new_with_attributes(
            titles[i], gtk_cell_renderer_text_new(), "text", i + 1, nullptr));
  }
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroller), tree);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Kadotag");
  gtk_window_set_default_size(GTK_WINDOW(window), 960, 520);
  gtk_container_add(GTK_CONTAINER(window), scroller);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
