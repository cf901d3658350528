/*
 * Answers GTK's tree model calls straight from a ListRows, in one of two shapes: flat, where a
 * file's path is its row index, or grouped, where heads are on top and files one level down.
 * Whether groups is set decides the shape, and once set it stays. Iterators carry plain indexes,
 * so they outlast rows added later. New rows enter through RowAdded, strictly in order: it raises
 * announced, joins the row to its group if there are groups, and only then signals the views,
 * which read the model back through the functions above it.
 */
#include "frontend/gtk/row_model.h"

#include <vector>

namespace kadotag::frontend {
namespace {

// Where each file sits under its folder's head, once grouped.
struct Groups {
  // Indexed by folder number, which is thus also the head's top-level path index; the values are
  // row indexes. Rows 0, 1, 2 in folders 0, 1, 0 give {{0, 2}, {1}}, and position {0, 0, 1}.
  std::vector<std::vector<std::uint32_t>> files;  // of each head, in order
  // Spares GetPath and IterNext a search through the group.
  std::vector<std::uint32_t> position;            // of each file in its group
};

// GObject casts the instance to its parent type, so parent must stay the first member.
struct RowModel {
  GObject parent;
  // Borrowed: Finalize leaves it alone.
  const ListRows* rows;
  // The rows the views have been told of: a row is added to rows before
  // the views hear of it.
  std::size_t announced;
  Groups* groups;  // none while flat
};

struct RowModelClass {
  GObjectClass parent_class;
};

void InitInterface(GtkTreeModelIface* iface);

// Also declares row_model_get_type and row_model_parent_class, and expects row_model_init and
// row_model_class_init under just these names.
G_DEFINE_TYPE_WITH_CODE(RowModel, row_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL,
                                              InitInterface))

// Iterators of other models or of this one's past are told apart by it.
constexpr gint kStamp = 0x6b61646f;

RowModel* Of(GtkTreeModel* model) {
  return G_TYPE_CHECK_INSTANCE_CAST(model, row_model_get_type(), RowModel);
}

void Finalize(GObject* object) {
  // Still null if the model was never grouped, which delete accepts. The parent's finalize comes
  // last, as the instance is gone after it.
  delete Of(GTK_TREE_MODEL(object))->groups;
  G_OBJECT_CLASS(row_model_parent_class)->finalize(object);
}

void row_model_class_init(RowModelClass* type) {
  G_OBJECT_CLASS(type)->finalize = Finalize;
}
void row_model_init(RowModel* model) {
  model->rows = nullptr;
  model->announced = 0;
  model->groups = nullptr;
}

// An iterator holds a file's row index, or a head's folder number with
// user_data2 set.
std::size_t IndexOf(const GtkTreeIter* iter) {
  return GPOINTER_TO_SIZE(iter->user_data);
}
bool IsHead(const GtkTreeIter* iter) { return iter->user_data2 != nullptr; }

// The failure answer of the lookups: a zero stamp can't match kStamp, so the iterator reads as
// invalid.
gboolean None(GtkTreeIter* iter) {
  iter->stamp = 0;
  return FALSE;
}

// Checks no range; the callers do that first, or know the index to be good.
gboolean SetIter(GtkTreeIter* iter, std::size_t index, bool head) {
  iter->stamp = kStamp;
  iter->user_data = GSIZE_TO_POINTER(index);
  iter->user_data2 = head ? GSIZE_TO_POINTER(1) : nullptr;
  iter->user_data3 = nullptr;
  return TRUE;
}

// Measured against announced, not rows->size(), so a row the views haven't heard of can't be
// reached.
gboolean SetFile(RowModel* model, GtkTreeIter* iter, std::size_t index) {
  if (index >= model->announced) return None(iter);
  return SetIter(iter, index, false);
}

gboolean SetHead(RowModel* model, GtkTreeIter* iter, std::size_t folder) {
  if (folder >= model->groups->files.size()) return None(iter);
  return SetIter(iter, folder, true);
}

// The n-th file of a folder's group.
gboolean SetInGroup(RowModel* model, GtkTreeIter* iter, std::size_t folder,
                    std::size_t n) {
  const auto& files = model->groups->files;
  // Running past the end of a group fails here, which is how IterNext stops at a folder's last
  // file instead of going on into the next folder.
  if (folder >= files.size() || n >= files[folder].size()) return None(iter);
  return SetIter(iter, files[folder][n], false);
}

GtkTreeModelFlags GetFlags(GtkTreeModel* model) {
  // Grouping takes the list-only flag away, one reason why views must be given the model again
  // after it.
  if (Of(model)->groups != nullptr) return GTK_TREE_MODEL_ITERS_PERSIST;
  return static_cast<GtkTreeModelFlags>(GTK_TREE_MODEL_LIST_ONLY |
                                        GTK_TREE_MODEL_ITERS_PERSIST);
}

gint GetNColumns(GtkTreeModel*) { return kListColumns; }

GType GetColumnType(GtkTreeModel*, gint column) {
  return column == kChecked || column == kCheckable || column == kFile
             ? G_TYPE_BOOLEAN
             : G_TYPE_STRING;
}

gboolean GetIter(GtkTreeModel* tree_model, GtkTreeIter* iter,
                 GtkTreePath* path) {
  RowModel* const model = Of(tree_model);
  const int depth = gtk_tree_path_get_depth(path);
  const gint* const at = gtk_tree_path_get_indices(path);
  if (model->groups == nullptr) {
    // The depth is tested before at is read, as an empty path has no indices. A negative index
    // turns huge in the cast and fails the range check.
    if (depth != 1) return None(iter);
    return SetFile(model, iter, static_cast<std::size_t>(at[0]));
  }
  if (depth == 1) return SetHead(model, iter, static_cast<std::size_t>(at[0]));
  if (depth != 2) return None(iter);
  return SetInGroup(model, iter, static_cast<std::size_t>(at[0]),
                    static_cast<std::size_t>(at[1]));
}

GtkTreePath* GetPath(GtkTreeModel* tree_model, GtkTreeIter* iter) {
  RowModel* const model = Of(tree_model);
  const auto index = static_cast<gint>(IndexOf(iter));
  // A flat file's row index and a head's folder number are both top-level positions, so one index
  // makes the path.
  if (model->groups == nullptr || IsHead(iter)) {
    return gtk_tree_path_new_from_indices(index, -1);
  }
  // With rows 0, 1, 2 in folders 0, 1, 0, row 2 gets the path 0:1, the second file under the first
  // head.
  return gtk_tree_path_new_from_indices(
      static_cast<gint>(model->rows->folder(IndexOf(iter))),
      static_cast<gint>(model->groups->position[IndexOf(iter)]), -1);
}

void GetValue(GtkTreeModel* model, GtkTreeIter* iter, gint column,
              GValue* value) {
  const ListRows& rows = *Of(model)->rows;
  const std::size_t index = IndexOf(iter);
  g_value_init(value, GetColumnType(model, column));
  const bool head = IsHead(iter);
  if (column == kFile) {
    g_value_set_boolean(value, !head);
  } else if (column == kChecked) {
    // A head's index is a folder number, so head is tested before rows is asked about a file by
    // it.
    g_value_set_boolean(value, !head && rows.checked(index));
  } else if (column == kCheckable) {
    g_value_set_boolean(value, !head && rows.checkable(index));
  } else if (head) {
    g_value_set_string(value, rows.FolderText(static_cast<std::uint32_t>(index),
                                              static_cast<ListColumn>(column))
                                  .c_str());
  } else {
    g_value_set_string(
        value, rows.Text(index, static_cast<ListColumn>(column)).c_str());
  }
}

gboolean IterNext(GtkTreeModel* tree_model, GtkTreeIter* iter) {
  RowModel* const model = Of(tree_model);
  const std::size_t index = IndexOf(iter);
  if (model->groups == nullptr) return SetFile(model, iter, index + 1);
  if (IsHead(iter)) return SetHead(model, iter, index + 1);
  // From row 0 in folder 0 holding {0, 2}, position 0 leads to place 1, which is row 2; after that
  // there is no place 2 and the walk ends.
  return SetInGroup(model, iter, model->rows->folder(index),
                    model->groups->position[index] + 1);
}

gboolean IterNthChild(GtkTreeModel* tree_model, GtkTreeIter* iter,
                      GtkTreeIter* parent, gint n) {
  RowModel* const model = Of(tree_model);
  if (n < 0) return None(iter);
  const auto nth = static_cast<std::size_t>(n);
  // No parent means the top level: files when flat, heads when grouped.
  if (parent == nullptr) {
    return model->groups == nullptr ? SetFile(model, iter, nth)
                                    : SetHead(model, iter, nth);
  }
  if (!IsHead(parent)) return None(iter);
  return SetInGroup(model, iter, IndexOf(parent), nth);
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter,
                      GtkTreeIter* parent) {
  return IterNthChild(model, iter, parent, 0);
}

gint IterNChildren(GtkTreeModel* tree_model, GtkTreeIter* iter) {
  RowModel* const model = Of(tree_model);
  if (iter == nullptr) {
    return static_cast<gint>(model->groups == nullptr
                                 ? model->announced
                                 : model->groups->files.size());
  }
  // Flat models hand out no head iterators, so this return also keeps a null groups from being
  // read below.
  if (!IsHead(iter)) return 0;
  return static_cast<gint>(model->groups->files[IndexOf(iter)].size());
}

gboolean IterHasChild(GtkTreeModel* model, GtkTreeIter* iter) {
  return IterNChildren(model, iter) > 0;
}

gboolean IterParent(GtkTreeModel* tree_model, GtkTreeIter* iter,
                    GtkTreeIter* child) {
  RowModel* const model = Of(tree_model);
  // Flat files and heads are both at the top level and have no parent.
  if (model->groups == nullptr || IsHead(child)) return None(iter);
  return SetHead(model, iter, model->rows->folder(IndexOf(child)));
}

void InitInterface(GtkTreeModelIface* iface) {
  iface->get_flags = GetFlags;
  iface->get_n_columns = GetNColumns;
  iface->get_column_type = GetColumnType;
  iface->get_iter = GetIter;
  iface->get_path = GetPath;
  iface->get_value = GetValue;
  iface->iter_next = IterNext;
  iface->iter_children = IterChildren;
  iface->iter_has_child = IterHasChild;
  iface->iter_n_children = IterNChildren;
  iface->iter_nth_child = IterNthChild;
  iface->iter_parent = IterParent;
}

// Files join their folder's group, a new folder's head after the last.
void Join(RowModel* model, std::size_t index) {
  // Call once for each row, in row order, or a group's files lose theirs. RowAdded announces at
  // most one new head a row, so folders must be numbered in the order they first appear.
  Groups& groups = *model->groups;
  const std::uint32_t folder = model->rows->folder(index);
  if (folder >= groups.files.size()) groups.files.resize(folder + 1);
  if (index >= groups.position.size()) groups.position.resize(index + 1);
  // Taken before the push, the group's size is the new file's place: joining a group of one file
  // gives position 1.
  groups.position[index] =
      static_cast<std::uint32_t>(groups.files[folder].size());
  groups.files[folder].push_back(static_cast<std::uint32_t>(index));
}

}  // namespace

GtkTreeModel* NewRowModel(const ListRows& rows) {
  RowModel* const model =
      static_cast<RowModel*>(g_object_new(row_model_get_type(), nullptr));
  model->rows = &rows;
  return GTK_TREE_MODEL(model);
}

// Every file's path changes here without a signal, so the views must be off the model during the
// call. A second call does nothing.
void GroupByFolder(GtkTreeModel* tree_model) {
  RowModel* const model = Of(tree_model);
  if (model->groups != nullptr) return;
  model->groups = new Groups;
  // Stops at announced: a row already in rows but still to be announced is joined by RowAdded, and
  // joining it here too would list it twice.
  for (std::size_t i = 0; i < model->announced; ++i) Join(model, i);
}

bool Grouped(GtkTreeModel* model) { return Of(model)->groups != nullptr; }

std::optional<std::uint32_t> RowAdded(GtkTreeModel* tree_model,
                                      std::size_t index) {
  RowModel* const model = Of(tree_model);
  // With 3 rows announced only index 3 is taken, and only once rows holds it; a repeated or
  // skipped index is ignored.
  if (index != model->announced || index >= model->rows->size()) {
    return std::nullopt;
  }
  // Raised before any signal, as views answer one by reading the model, which would refuse the row
  // otherwise.
  ++model->announced;
  GtkTreeIter iter;
  SetIter(&iter, index, false);
  if (model->groups == nullptr) {
    GtkTreePath* const path = GetPath(tree_model, &iter);
    gtk_tree_model_row_inserted(tree_model, path, &iter);
    gtk_tree_path_free(path);
    return std::nullopt;
  }
  const std::uint32_t folder = model->rows->folder(index);
  // Asked before Join, which makes room for the folder and would hide that it is new.
  const bool new_head = folder >= model->groups->files.size();
  Join(model, index);
  GtkTreeIter head;
  SetIter(&head, folder, true);
  GtkTreePath* const head_path = GetPath(tree_model, &head);
  // The head goes first, since a view can't place a file under a parent it doesn't know.
  if (new_head) gtk_tree_model_row_inserted(tree_model, head_path, &head);
  GtkTreePath* const path = GetPath(tree_model, &iter);
  gtk_tree_model_row_inserted(tree_model, path, &iter);
  gtk_tree_path_free(path);
  const bool first = model->groups->position[index] == 0;
  if (first) {
    // The first file makes its head expandable, which GTK wants signalled apart from the
    // insertion.
    gtk_tree_model_row_has_child_toggled(tree_model, head_path, &head);
  }
  gtk_tree_path_free(head_path);
  if (!first) return std::nullopt;
  return folder;
}

void RowChanged(GtkTreeModel* tree_model, std::size_t index) {
  // A row not yet announced needs no signal: the views read its current texts once RowAdded tells
  // of it.
  if (index >= Of(tree_model)->announced) return;
  GtkTreeIter iter;
  SetIter(&iter, index, false);
  GtkTreePath* const path = GetPath(tree_model, &iter);
  gtk_tree_model_row_changed(tree_model, path, &iter);
  gtk_tree_path_free(path);
}

bool RowOfPath(GtkTreeModel* model, GtkTreePath* path, std::size_t* index) {
  GtkTreeIter iter;
  // Also false for a path that leads to no row; index is then left untouched.
  if (!GetIter(model, &iter, path) || IsHead(&iter)) return false;
  *index = IndexOf(&iter);
  return true;
}

}  // namespace kadotag::frontend
