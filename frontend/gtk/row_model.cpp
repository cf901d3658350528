#include "frontend/gtk/row_model.h"

namespace kadotag::frontend {
namespace {

struct RowModel {
  GObject parent;
  const ListRows* rows;
  // The rows the views have been told of: a row is added to rows before
  // the views hear of it.
  std::size_t announced;
};

struct RowModelClass {
  GObjectClass parent_class;
};

void InitInterface(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(RowModel, row_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL,
                                              InitInterface))

// Iterators of other models or of this one's past are told apart by it.
constexpr gint kStamp = 0x6b61646f;

void row_model_class_init(RowModelClass*) {}
void row_model_init(RowModel* model) {
  model->rows = nullptr;
  model->announced = 0;
}

RowModel* Of(GtkTreeModel* model) {
  return G_TYPE_CHECK_INSTANCE_CAST(model, row_model_get_type(), RowModel);
}

std::size_t IndexOf(const GtkTreeIter* iter) {
  return GPOINTER_TO_SIZE(iter->user_data);
}

gboolean SetIter(RowModel* model, GtkTreeIter* iter, std::size_t index) {
  if (index >= model->announced) {
    iter->stamp = 0;
    return FALSE;
  }
  iter->stamp = kStamp;
  iter->user_data = GSIZE_TO_POINTER(index);
  iter->user_data2 = nullptr;
  iter->user_data3 = nullptr;
  return TRUE;
}

GtkTreeModelFlags GetFlags(GtkTreeModel*) {
  return static_cast<GtkTreeModelFlags>(GTK_TREE_MODEL_LIST_ONLY |
                                        GTK_TREE_MODEL_ITERS_PERSIST);
}

gint GetNColumns(GtkTreeModel*) { return kListColumns; }

GType GetColumnType(GtkTreeModel*, gint column) {
  return column == kChecked || column == kCheckable ? G_TYPE_BOOLEAN
                                                    : G_TYPE_STRING;
}

gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
  if (gtk_tree_path_get_depth(path) != 1) return FALSE;
  return SetIter(Of(model), iter,
                 static_cast<std::size_t>(gtk_tree_path_get_indices(path)[0]));
}

GtkTreePath* GetPath(GtkTreeModel*, GtkTreeIter* iter) {
  return gtk_tree_path_new_from_indices(static_cast<gint>(IndexOf(iter)), -1);
}

void GetValue(GtkTreeModel* model, GtkTreeIter* iter, gint column,
              GValue* value) {
  const ListRows& rows = *Of(model)->rows;
  const std::size_t index = IndexOf(iter);
  g_value_init(value, GetColumnType(model, column));
  if (column == kChecked) {
    g_value_set_boolean(value, rows.checked(index));
  } else if (column == kCheckable) {
    g_value_set_boolean(value, rows.checkable(index));
  } else {
    g_value_set_string(
        value, rows.Text(index, static_cast<ListColumn>(column)).c_str());
  }
}

gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) {
  return SetIter(Of(model), iter, IndexOf(iter) + 1);
}

gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
  const std::size_t index = IndexOf(iter);
  if (index == 0) {
    iter->stamp = 0;
    return FALSE;
  }
  return SetIter(Of(model), iter, index - 1);
}

gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter,
                      GtkTreeIter* parent, gint n) {
  if (parent != nullptr || n < 0) {
    iter->stamp = 0;
    return FALSE;
  }
  return SetIter(Of(model), iter, static_cast<std::size_t>(n));
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter,
                      GtkTreeIter* parent) {
  return IterNthChild(model, iter, parent, 0);
}

gboolean IterHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }

gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
  return iter != nullptr ? 0 : static_cast<gint>(Of(model)->announced);
}

gboolean IterParent(GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) {
  iter->stamp = 0;
  return FALSE;
}

void InitInterface(GtkTreeModelIface* iface) {
  iface->get_flags = GetFlags;
  iface->get_n_columns = GetNColumns;
  iface->get_column_type = GetColumnType;
  iface->get_iter = GetIter;
  iface->get_path = GetPath;
  iface->get_value = GetValue;
  iface->iter_next = IterNext;
  iface->iter_previous = IterPrevious;
  iface->iter_children = IterChildren;
  iface->iter_has_child = IterHasChild;
  iface->iter_n_children = IterNChildren;
  iface->iter_nth_child = IterNthChild;
  iface->iter_parent = IterParent;
}

void Emit(GtkTreeModel* model, std::size_t index, bool added) {
  GtkTreeIter iter;
  if (!SetIter(Of(model), &iter, index)) return;
  GtkTreePath* const path =
      gtk_tree_path_new_from_indices(static_cast<gint>(index), -1);
  if (added) {
    gtk_tree_model_row_inserted(model, path, &iter);
  } else {
    gtk_tree_model_row_changed(model, path, &iter);
  }
  gtk_tree_path_free(path);
}

}  // namespace

GtkTreeModel* NewRowModel(const ListRows& rows) {
  RowModel* const model =
      static_cast<RowModel*>(g_object_new(row_model_get_type(), nullptr));
  model->rows = &rows;
  return GTK_TREE_MODEL(model);
}

void RowAdded(GtkTreeModel* model, std::size_t index) {
  RowModel* const rows = Of(model);
  if (index != rows->announced || index >= rows->rows->size()) return;
  ++rows->announced;
  Emit(model, index, true);
}

void RowChanged(GtkTreeModel* model, std::size_t index) {
  Emit(model, index, false);
}

bool RowOfPath(GtkTreeModel* model, GtkTreePath* path, std::size_t* index) {
  GtkTreeIter iter;
  if (!GetIter(model, &iter, path)) return false;
  *index = IndexOf(&iter);
  return true;
}

}  // namespace kadotag::frontend
