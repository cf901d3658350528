// The whole batch in one window: a row per file with its facts and new name
// or the reason it can't be renamed, grouped by folder, check boxes for the
// files to rename, then each row's outcome; files dropped on it join the
// batch. The window lives on the main loop's thread; the batch hands it its
// rows from its own, without waiting, and waits there for the user's choice.
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/fill_in.h"
#include "frontend/gtk/checked_rows.h"
#include "frontend/gtk/gtk_front_end.h"
#include "frontend/gtk/head_rows.h"
#include "frontend/gtk/rename_rows.h"
#include "frontend/gtk/toolkit.h"
#include "frontend/gtk/undo_rows.h"
#include "frontend/gtk/window_manners.h"
#include "frontend/list_texts.h"
#include "frontend/search_count.h"
#include "platform/text.h"

// Written by glib-compile-resources, in C.
extern "C" {
#include "frontend/gtk/list_window_layout.h"
}

namespace kadotag::frontend {
namespace {

using platform::Translate;

// A frame at 60 Hz: rows and counts are handed to the window at most once
// a frame, and each hand-over takes less than a frame.
constexpr auto kFrame = std::chrono::milliseconds(16);
constexpr auto kHandOverBudget = std::chrono::milliseconds(10);
// Rows the batch may be ahead of the window: a few frames' worth, so that
// neither the memory they hold nor the last hand-over grows with the batch.
constexpr std::size_t kMostAhead = 1024;

// A row or an outcome from the batch, its texts its own: the batch's
// views of them are gone by the time the window takes it.
struct Incoming {
  std::size_t index = 0;
  std::string path;
  std::string fourcc;
  std::string codec_name;
  std::string new_name;
  ListedFile file;  // its views empty until Viewed
  std::optional<RenameOutcome> outcome;

  Incoming(std::size_t at, const ListedFile& given)
      : index(at),
        path(given.proposal.path),
        fourcc(given.proposal.fourcc),
        codec_name(given.proposal.codec_name),
        new_name(given.proposal.new_name),
        file(given) {}
  Incoming(std::size_t at, const RenameOutcome& given)
      : index(at), outcome(given) {}

  const ListedFile& Viewed() {
    file.proposal.path = path;
    file.proposal.fourcc = fourcc;
    file.proposal.codec_name = codec_name;
    file.proposal.new_name = new_name;
    return file;
  }
};

template <typename T>
using Reply = std::function<void(T)>;

enum class Stage { kSearching, kListing, kChoosing, kRenaming, kDone };

// The window, on the main loop's thread. The batch reaches it only through
// ListOnLoop: each call that waits for the user gets a reply to answer.
class GtkList {
 public:
  // The window is made when first needed: the search starts meanwhile.
  GtkList(MainLoop& loop, std::string about)
      : loop_(loop), about_(std::move(about)) {}
  ~GtkList();
  GtkList(const GtkList&) = delete;
  GtkList& operator=(const GtkList&) = delete;

  // From the batch's thread, without waiting: the row or outcome is
  // handed over at the next frame.
  void Hand(Incoming incoming);
  // Takes in what the batch has handed over: whole, or what a frame's
  // share of time allows, the rest at the next frame.
  void TakeIncoming(bool whole);

  void NothingFound(const std::vector<std::string>& searched, Reply<bool> done);
  void Choose(Reply<std::vector<std::size_t>> reply);
  std::vector<std::string> TakeDropped();
  void Finish(const BatchSummary& summary, Reply<bool> done);
  void FinishOfferingUndo(const BatchSummary& summary, Reply<bool> undo);

  // The window turned to the rows of an undo; with choose, the user checks
  // them, else each that can be is taken back at once.
  void StartUndo(bool choose);
  void ShowReversal(std::size_t index, const ReversalProposal& reversal,
                    ReversalProblem problem);
  void ChooseReversals(Reply<std::vector<std::size_t>> reply);
  void ShowReversalOutcome(std::size_t index, const ReversalProposal& reversal,
                           ReversalProblem problem);
  void FinishUndo(const UndoSummary& summary, Reply<bool> done);

  void SetSearchCount(std::size_t folders, std::size_t video_files);
  // Makes the window where it is not made yet.
  void Build();
  // Read by the batch: the user has closed the list.
  bool closed() const { return closed_; }

 private:
  static gboolean KeyPressed(GtkWidget*, GdkEventKey* event, GtkList* list);
  static gboolean SelectAllKey(GtkWidget*, GdkEventKey* event, GtkList* list);
  static gboolean Closing(GtkWidget*, GdkEvent*, GtkList* list);
  static void Dropped(GtkWidget*, GdkDragContext*, gint, gint,
                      GtkSelectionData* data, guint, guint, GtkList* list);

  // The buttons' and keys' actions, in the window's "list" group.
  void AddActions();
  GAction* Action(const char* name) const;
  // Each action is enabled where the stage and the rows allow it.
  void UpdateActions();

  void Toggle(GtkTreePath* path);
  void SelectAll();
  void UpdateCounts();
  // The user's next answer goes to then.
  void WaitForAnswer(std::function<void(bool)> then);
  // Lets the user check rows under heading; then learns whether the
  // primary button was pressed.
  void LetChoose(const std::string& heading, std::function<void(bool)> then);
  // The chosen rows are being worked on: nothing more to choose.
  void StartWork(const std::string& heading);
  void Answer(bool rename);
  void ShowAbout();
  void TakeAtNextFrame();
  // The rows shown in the window from now on.
  void ShowRows(CheckedRows* rows);
  void ShowDone(const std::string& summary);

  MainLoop& loop_;
  std::string about_;
  GtkWidget* window_ = nullptr;
  GtkWidget* primary_ = nullptr;
  GtkWidget* secondary_ = nullptr;
  GtkWidget* tree_ = nullptr;
  GtkWidget* scroller_ = nullptr;
  GtkWidget* select_all_ = nullptr;
  GtkWidget* cancel_ = nullptr;
  GtkWidget* rename_ = nullptr;
  GtkWidget* close_ = nullptr;
  GtkWidget* about_button_ = nullptr;
  GtkWidget* undo_ = nullptr;
  GSimpleActionGroup* actions_ = nullptr;  // owned by the window
  // The batch's rows, then an undo's in their place.
  std::unique_ptr<RenameRows> renames_;
  std::unique_ptr<UndoRows> undos_;
  CheckedRows* rows_ = nullptr;  // the one shown
  Stage stage_ = Stage::kSearching;
  std::atomic<bool> closed_{false};
  std::function<void(bool)> answer_;  // the batch waits for it
  bool undo_chosen_ = false;
  bool undo_offered_ = false;
  bool select_all_asked_ = false;     // before there was anything to check
  std::vector<std::string> dropped_;  // for the batch to search and add

  // What the batch has handed over and the window not yet taken.
  std::mutex incoming_mutex_;
  std::condition_variable taken_;
  std::vector<Incoming> incoming_;
  bool incoming_posted_ = false;
  guint next_frame_ = 0;  // the source that takes it at the next frame
  std::chrono::steady_clock::time_point next_take_{};
};

// The list as the batch sees it, on its thread: each call handed to the
// window on the main loop.
class ListOnLoop : public BatchList, public ReversalList {
 public:
  ListOnLoop(MainLoop& loop, std::string about)
      : loop_(loop), list_(new GtkList(loop, std::move(about))) {}
  ~ListOnLoop() override {
    loop_.Call([this] { delete list_; });
  }
  ListOnLoop(const ListOnLoop&) = delete;
  ListOnLoop& operator=(const ListOnLoop&) = delete;

  std::unique_ptr<SearchProgress> StartSearch() override;
  void NothingFound(const std::vector<std::string>& searched) override {
    Wait<bool>([&](GtkList& list, Reply<bool> done) {
      list.NothingFound(searched, std::move(done));
    });
  }
  bool Show(std::size_t index, const ListedFile& file) override {
    list_->Hand(Incoming(index, file));
    return !list_->closed();
  }
  std::vector<std::size_t> Choose() override {
    return Wait<std::vector<std::size_t>>(
        [](GtkList& list, Reply<std::vector<std::size_t>> reply) {
          list.Choose(std::move(reply));
        });
  }
  std::vector<std::string> TakeDropped() override {
    std::vector<std::string> dropped;
    Call([&](GtkList& list) { dropped = list.TakeDropped(); });
    return dropped;
  }
  void ShowOutcome(std::size_t index, const RenameOutcome& outcome) override {
    list_->Hand(Incoming(index, outcome));
  }
  void Finish(const BatchSummary& summary) override {
    Wait<bool>([&](GtkList& list, Reply<bool> done) {
      list.Finish(summary, std::move(done));
    });
  }
  ReversalList* FinishOfferingUndo(const BatchSummary& summary) override {
    const bool undo = Wait<bool>([&](GtkList& list, Reply<bool> undo) {
      list.FinishOfferingUndo(summary, std::move(undo));
    });
    return undo ? this : nullptr;
  }

  void StartUndo(bool choose) {
    Call([&](GtkList& list) { list.StartUndo(choose); });
  }
  void ShowReversal(std::size_t index, const ReversalProposal& reversal,
                    ReversalProblem problem) override {
    Call([&](GtkList& list) { list.ShowReversal(index, reversal, problem); });
  }
  std::vector<std::size_t> ChooseReversals() override {
    return Wait<std::vector<std::size_t>>(
        [](GtkList& list, Reply<std::vector<std::size_t>> reply) {
          list.ChooseReversals(std::move(reply));
        });
  }
  void ShowReversalOutcome(std::size_t index, const ReversalProposal& reversal,
                           ReversalProblem problem) override {
    Call([&](GtkList& list) {
      list.ShowReversalOutcome(index, reversal, problem);
    });
  }
  void FinishUndo(const UndoSummary& summary) override {
    Wait<bool>([&](GtkList& list, Reply<bool> done) {
      list.FinishUndo(summary, std::move(done));
    });
  }

  GtkList& list() const { return *list_; }
  MainLoop& loop() const { return loop_; }

 private:
  // Every call takes in the rows handed over before it.
  void Call(const std::function<void(GtkList&)>& work) {
    loop_.Call([&] {
      list_->TakeIncoming(true);
      work(*list_);
    });
  }
  template <typename T>
  T Wait(const std::function<void(GtkList&, Reply<T>)>& work) {
    return loop_.Await<T>([&](Reply<T> reply) {
      list_->TakeIncoming(true);
      work(*list_, std::move(reply));
    });
  }

  MainLoop& loop_;
  GtkList* const list_;  // the main loop's: made here, deleted there
};

class ListSearch : public SearchProgress {
 public:
  explicit ListSearch(ListOnLoop& list) : list_(list) {}
  bool FolderSearched(std::size_t video_files) override {
    ++folders_;
    video_files_ += video_files;
    // The first report makes the window; later ones show at most one
    // count a frame.
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_count_) {
      next_count_ = now + kFrame;
      GtkList* const list = &list_.list();
      list_.loop().Post([list, folders = folders_, files = video_files_] {
        list->SetSearchCount(folders, files);
      });
    }
    return !cancelled();
  }
  void Finish() override {}
  bool cancelled() const override { return list_.list().closed(); }

 private:
  ListOnLoop& list_;
  std::size_t folders_ = 0;
  std::size_t video_files_ = 0;
  std::chrono::steady_clock::time_point next_count_{};
};

void SetLabel(GtkWidget* widget, const std::string& text) {
  if (GTK_IS_BUTTON(widget)) {
    if (text == gtk_button_get_label(GTK_BUTTON(widget))) return;
    gtk_button_set_label(GTK_BUTTON(widget), text.c_str());
    gtk_button_set_use_underline(GTK_BUTTON(widget), TRUE);
  } else if (text != gtk_label_get_text(GTK_LABEL(widget))) {
    gtk_label_set_text(GTK_LABEL(widget), text.c_str());
    // An empty label would still hold a line's height open.
    gtk_widget_set_visible(widget, !text.empty());
  }
}

// The monitor's work area that the window will appear in.
GdkRectangle WorkArea() {
  GdkRectangle area{0, 0, 1024, 600};
  GdkDisplay* const display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

// The window's widgets, from the layout built into the program.
GtkBuilder* NewLayout() {
  GBytes* const ui = g_resource_lookup_data(
      kadotag_list_window_get_resource(), "/kadotag/list_window.ui",
      G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  gsize size = 0;
  const auto* const text =
      static_cast<const gchar*>(g_bytes_get_data(ui, &size));
  GtkBuilder* const builder = gtk_builder_new();
  gtk_builder_add_from_string(builder, text, size, nullptr);
  g_bytes_unref(ui);
  return builder;
}

void GtkList::Build() {
  if (window_ != nullptr) return;
  StartToolkitOrExit();
  GtkBuilder* const layout = NewLayout();
  const auto widget = [layout](const char* id) {
    return GTK_WIDGET(gtk_builder_get_object(layout, id));
  };
  window_ = widget("window");
  primary_ = widget("primary");
  secondary_ = widget("secondary");
  scroller_ = widget("scroller");
  tree_ = widget("tree");
  about_button_ = widget("about");
  select_all_ = widget("select-all");
  cancel_ = widget("cancel");
  rename_ = widget("rename");
  close_ = widget("close");
  undo_ = widget("undo");
  // The window is GTK's, as every top level is; the builder can go.
  g_object_unref(layout);

  // As much of the screen as a list of names can use. The window manager's
  // frame and title bar take some, which the window can't measure before it
  // is shown; past the caps, a list of names only gains blank room.
  constexpr int kFrameWidth = 48;
  constexpr int kFrameHeight = 64;
  constexpr int kMostWidth = 1100;
  constexpr int kMostHeight = 640;
  const GdkRectangle area = WorkArea();
  gtk_window_set_default_size(
      GTK_WINDOW(window_), std::min(area.width - kFrameWidth, kMostWidth),
      std::min(area.height - kFrameHeight, kMostHeight));
  ShowTextAsIs(GTK_LABEL(primary_));
  ShowTextAsIs(GTK_LABEL(secondary_));
  gtk_widget_set_tooltip_text(about_button_, Translate("About"));
  atk_object_set_name(gtk_widget_get_accessible(about_button_),
                      Translate("About"));
  for (const auto& [button, label] :
       {std::pair{select_all_, Translate("_Select All")},
        {cancel_, g_dgettext("gtk30", "_Cancel")},
        {rename_, Translate("_Rename")},
        {close_, g_dgettext("gtk30", "_Close")},
        {undo_, Translate("_Undo")}}) {
    gtk_button_set_label(GTK_BUTTON(button), label);
  }

  KeepHeadsAsTitles(GTK_TREE_VIEW(tree_));
  atk_object_set_name(gtk_widget_get_accessible(tree_),
                      Translate("Video files"));
  renames_ = std::make_unique<RenameRows>(GTK_TREE_VIEW(tree_));
  ShowRows(renames_.get());

  AddActions();
  // Ctrl+A answers nothing, so the guard against keys typed for another
  // window need not hold it back; pressed while the rows still come, it
  // checks them once they are all in.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(SelectAllKey), this);
  IgnoreEarlyKeys(window_);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(KeyPressed), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(Closing), this);
  // Files and folders dropped from a file manager join the batch.
  gtk_drag_dest_set(window_, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(window_);
  g_signal_connect(window_, "drag-data-received", G_CALLBACK(Dropped), this);

  gtk_label_set_text(GTK_LABEL(primary_), SearchCountText(0, 0).c_str());
  // Buttons that come later are hidden before the window is first shown,
  // which sizes it: a window never shrinks by itself.
  gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window_)));
  gtk_widget_hide(secondary_);
  gtk_widget_hide(close_);
  gtk_widget_hide(undo_);
  // An undo of its own has no batch to tell about.
  if (about_.empty()) gtk_widget_hide(about_button_);
  gtk_widget_show(window_);
  UpdateCounts();
  gtk_widget_grab_focus(tree_);
}

// Escape and Ctrl+W close, as in a dialog and a document window.
void GtkList::AddActions() {
  struct Entry {
    const char* name;
    void (*activate)(GtkList*);
    const char* keys[2];
  };
  static const Entry kEntries[] = {
      {"select-all",
       [](GtkList* list) { list->SelectAll(); },
       {"<Control>a", nullptr}},
      // Return alone in the list must not rename.
      {"rename",
       [](GtkList* list) { list->Answer(true); },
       {"<Control>Return", nullptr}},
      {"undo",
       [](GtkList* list) {
         list->undo_chosen_ = true;
         list->Answer(false);
       },
       {"<Control>z", nullptr}},
      {"close",
       [](GtkList* list) { list->Answer(false); },
       {"Escape", "<Control>w"}},
      {"about", [](GtkList* list) { list->ShowAbout(); }, {"F1", nullptr}},
  };
  actions_ = g_simple_action_group_new();
  GtkAccelGroup* const keys = gtk_accel_group_new();
  for (const Entry& entry : kEntries) {
    GSimpleAction* const action = g_simple_action_new(entry.name, nullptr);
    g_signal_connect_swapped(action, "activate", G_CALLBACK(entry.activate),
                             this);
    g_action_map_add_action(G_ACTION_MAP(actions_), G_ACTION(action));
    for (const char* key : entry.keys) {
      if (key == nullptr) continue;
      guint keyval = 0;
      GdkModifierType modifiers{};
      gtk_accelerator_parse(key, &keyval, &modifiers);
      // A disabled action leaves the key to the focused widget.
      const auto activate = +[](GtkAccelGroup*, GObject*, guint,
                                GdkModifierType, GAction* action) -> gboolean {
        if (!g_action_get_enabled(action)) return FALSE;
        g_action_activate(action, nullptr);
        return TRUE;
      };
      gtk_accel_group_connect(
          keys, keyval, modifiers, GtkAccelFlags{},
          g_cclosure_new_object(G_CALLBACK(activate), G_OBJECT(action)));
    }
    g_object_unref(action);
  }
  gtk_window_add_accel_group(GTK_WINDOW(window_), keys);
  g_object_unref(keys);
  gtk_widget_insert_action_group(window_, "list", G_ACTION_GROUP(actions_));
  g_object_unref(actions_);
}

GAction* GtkList::Action(const char* name) const {
  return g_action_map_lookup_action(G_ACTION_MAP(actions_), name);
}

void GtkList::UpdateActions() {
  const auto enable = [this](const char* name, bool enabled) {
    g_simple_action_set_enabled(G_SIMPLE_ACTION(Action(name)), enabled);
  };
  enable("select-all", stage_ == Stage::kChoosing && rows_->checkable() > 0);
  enable("rename", stage_ == Stage::kChoosing && rows_->checked() > 0);
  enable("undo", undo_offered_);
  enable("close", stage_ != Stage::kRenaming);
  enable("about", !about_.empty());
}

GtkList::~GtkList() {
  if (next_frame_ != 0) g_source_remove(next_frame_);
  if (window_ == nullptr) return;
  gtk_widget_destroy(window_);
  // Off the screen before the batch goes on.
  gdk_display_flush(gdk_display_get_default());
}

std::unique_ptr<SearchProgress> ListOnLoop::StartSearch() {
  return std::make_unique<ListSearch>(*this);
}

void GtkList::SetSearchCount(std::size_t folders, std::size_t video_files) {
  Build();
  if (stage_ != Stage::kSearching) return;
  gtk_label_set_text(GTK_LABEL(primary_),
                     SearchCountText(folders, video_files).c_str());
}

void GtkList::Hand(Incoming incoming) {
  {
    std::unique_lock<std::mutex> lock(incoming_mutex_);
    taken_.wait(lock,
                [this] { return incoming_.size() < kMostAhead || closed_; });
    incoming_.push_back(std::move(incoming));
    if (incoming_posted_) return;
    incoming_posted_ = true;
  }
  // The first row is the first sign of the work: taken at once.
  loop_.Post([this] { TakeAtNextFrame(); });
}

void GtkList::TakeAtNextFrame() {
  if (next_frame_ != 0) return;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
      next_take_ - std::chrono::steady_clock::now());
  // Always from the loop, never straight on: a take that overran its frame
  // would otherwise start the next at once, and with the batch ahead the
  // loop got no turn for seconds. Below the redraw's priority, so the rows
  // just taken are drawn before more come.
  next_frame_ = g_timeout_add_full(
      GDK_PRIORITY_REDRAW + 1,
      static_cast<guint>(std::max<long>(wait.count(), 0)),
      [](gpointer data) -> gboolean {
        auto* const list = static_cast<GtkList*>(data);
        list->next_frame_ = 0;
        list->TakeIncoming(false);
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void GtkList::TakeIncoming(bool whole) {
  std::vector<Incoming> incoming;
  {
    std::lock_guard<std::mutex> lock(incoming_mutex_);
    incoming.swap(incoming_);
    incoming_posted_ = false;
  }
  taken_.notify_all();
  if (incoming.empty()) return;
  Build();
  const auto start = std::chrono::steady_clock::now();
  next_take_ = start + kFrame;
  auto row = incoming.begin();
  for (; row != incoming.end(); ++row) {
    if (!whole && std::chrono::steady_clock::now() - start > kHandOverBudget) {
      break;
    }
    if (row->outcome) {
      renames_->StoreOutcome(row->index, *row->outcome);
      continue;
    }
    if (stage_ == Stage::kSearching) {
      stage_ = Stage::kListing;
      gtk_label_set_text(GTK_LABEL(primary_),
                         Translate("Reading the files..."));
    }
    renames_->Store(row->index, row->Viewed());
  }
  UpdateCounts();
  if (row == incoming.end()) return;
  // The rest at the next frame, before what came since.
  {
    std::lock_guard<std::mutex> lock(incoming_mutex_);
    incoming_.insert(incoming_.begin(), std::make_move_iterator(row),
                     std::make_move_iterator(incoming.end()));
    incoming_posted_ = true;
  }
  TakeAtNextFrame();
}

void GtkList::NothingFound(const std::vector<std::string>& searched,
                           Reply<bool> done) {
  Build();
  gtk_label_set_text(GTK_LABEL(primary_),
                     FillIn(Translate("No video files were found in %s"),
                            {SearchedText(searched)})
                         .c_str());
  SetLabel(secondary_, "");
  gtk_widget_hide(scroller_);
  // A message, sized as a message box is, not a list without rows.
  gtk_label_set_max_width_chars(GTK_LABEL(primary_), 60);
  gtk_window_set_default_size(GTK_WINDOW(window_), -1, -1);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_widget_hide(select_all_);
  gtk_widget_hide(cancel_);
  gtk_widget_hide(rename_);
  gtk_widget_show(close_);
  gtk_widget_grab_focus(close_);
  // Shrunk to its text and centred again, where the list stood.
  GtkRequisition size;
  gtk_widget_get_preferred_size(window_, nullptr, &size);
  gtk_window_resize(GTK_WINDOW(window_), size.width, size.height);
  const GdkRectangle area = WorkArea();
  gtk_window_move(GTK_WINDOW(window_),
                  area.x + std::max(0, (area.width - size.width) / 2),
                  area.y + std::max(0, (area.height - size.height) / 2));
  stage_ = Stage::kDone;
  UpdateActions();
  WaitForAnswer([done = std::move(done)](bool) { done(true); });
}

void GtkList::ShowRows(CheckedRows* rows) {
  rows_ = rows;
  g_signal_connect_swapped(
      rows->check_box(), "toggled", G_CALLBACK(+[](GtkList* list, gchar* path) {
        GtkTreePath* const tree_path = gtk_tree_path_new_from_string(path);
        if (tree_path == nullptr) return;
        list->Toggle(tree_path);
        gtk_tree_path_free(tree_path);
      }),
      this);
}

void GtkList::UpdateCounts() {
  // Set only when they change: each setting lays the window out anew,
  // which a list of many thousand rows can't pay per row.
  SetLabel(GTK_WIDGET(rename_), rows_->ActionLabel());
  UpdateActions();
  if (stage_ == Stage::kRenaming || stage_ == Stage::kDone) return;
  SetLabel(secondary_, rows_->FlaggedLine());
}

void GtkList::Toggle(GtkTreePath* path) {
  if (stage_ != Stage::kChoosing && stage_ != Stage::kListing) return;
  if (rows_->Toggle(path)) UpdateCounts();
}

void GtkList::SelectAll() {
  rows_->SelectAll();
  UpdateCounts();
}

gboolean GtkList::KeyPressed(GtkWidget*, GdkEventKey* event, GtkList* list) {
  // With a modifier, the key is an accelerator's.
  if ((event->state & gtk_accelerator_get_default_mod_mask()) != 0) {
    return FALSE;
  }
  GtkWidget* const focus = gtk_window_get_focus(GTK_WINDOW(list->window_));
  if (focus != list->tree_) return FALSE;
  if (event->keyval == GDK_KEY_space) {
    GtkTreePath* path = nullptr;
    gtk_tree_view_get_cursor(GTK_TREE_VIEW(list->tree_), &path, nullptr);
    if (path != nullptr) {
      list->Toggle(path);
      gtk_tree_path_free(path);
    }
    return TRUE;
  }
  // Return in the list renames nothing: only the Rename button does.
  return event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter
             ? TRUE
             : FALSE;
}

gboolean GtkList::SelectAllKey(GtkWidget*, GdkEventKey* event, GtkList* list) {
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  if (!control || gdk_keyval_to_lower(event->keyval) != GDK_KEY_a) {
    return FALSE;
  }
  if (list->stage_ == Stage::kChoosing) {
    g_action_activate(list->Action("select-all"), nullptr);
  } else if (list->stage_ == Stage::kSearching ||
             list->stage_ == Stage::kListing) {
    list->select_all_asked_ = true;
  }
  return TRUE;
}

gboolean GtkList::Closing(GtkWidget*, GdkEvent*, GtkList* list) {
  list->Answer(false);
  return TRUE;
}

void GtkList::Answer(bool rename) {
  if (stage_ == Stage::kRenaming) return;
  if (stage_ == Stage::kSearching || stage_ == Stage::kListing) {
    {
      // A batch waiting for the window to take its rows learns of it too.
      std::lock_guard<std::mutex> lock(incoming_mutex_);
      closed_ = true;
    }
    taken_.notify_all();
    return;
  }
  if (!rename && stage_ == Stage::kChoosing) closed_ = true;
  if (!answer_) return;
  const std::function<void(bool)> answer = std::move(answer_);
  answer_ = nullptr;
  answer(rename);
}

void GtkList::WaitForAnswer(std::function<void(bool)> then) {
  answer_ = std::move(then);
}

void GtkList::ShowAbout() {
  GtkWidget* const box = NewMessageBox(BoxKind::kInformation, about_,
                                       Translate("Kadotag - About"));
  gtk_window_set_transient_for(GTK_WINDOW(box), GTK_WINDOW(window_));
  gtk_window_set_destroy_with_parent(GTK_WINDOW(box), TRUE);
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

void GtkList::LetChoose(const std::string& heading,
                        std::function<void(bool)> then) {
  stage_ = Stage::kChoosing;
  gtk_label_set_text(GTK_LABEL(primary_), heading.c_str());
  UpdateCounts();
  if (select_all_asked_) g_action_activate(Action("select-all"), nullptr);
  GtkTreePath* const first = gtk_tree_path_new_first();
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(tree_), first, nullptr, FALSE);
  gtk_tree_path_free(first);
  // Files dropped meanwhile are searched first; the choice is asked again.
  if (!dropped_.empty()) return then(false);
  WaitForAnswer(std::move(then));
}

void GtkList::Dropped(GtkWidget*, GdkDragContext*, gint, gint,
                      GtkSelectionData* data, guint, guint, GtkList* list) {
  // Nothing joins a batch being renamed or done.
  if (list->stage_ == Stage::kRenaming || list->stage_ == Stage::kDone) {
    return;
  }
  gchar** const uris = gtk_selection_data_get_uris(data);
  if (uris == nullptr) return;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    if (gchar* const path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      list->dropped_.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  if (list->dropped_.empty() || list->stage_ != Stage::kChoosing ||
      !list->answer_) {
    return;
  }
  // The choice is asked again once they are listed.
  const std::function<void(bool)> answer = std::move(list->answer_);
  list->answer_ = nullptr;
  answer(false);
}

std::vector<std::string> GtkList::TakeDropped() {
  if (dropped_.empty()) return {};
  stage_ = Stage::kSearching;
  UpdateCounts();
  std::vector<std::string> dropped;
  dropped.swap(dropped_);
  return dropped;
}

void GtkList::StartWork(const std::string& heading) {
  stage_ = Stage::kRenaming;
  UpdateActions();
  gtk_label_set_text(GTK_LABEL(primary_), heading.c_str());
}

void GtkList::Choose(Reply<std::vector<std::size_t>> reply) {
  Build();
  LetChoose(Translate("Check the files to rename"),
            [this, reply = std::move(reply)](bool rename) {
              std::vector<std::size_t> chosen;
              if (rename) {
                chosen = rows_->Checked();
                StartWork(Translate("Renaming..."));
              }
              reply(std::move(chosen));
            });
}

void GtkList::ShowDone(const std::string& summary) {
  stage_ = Stage::kDone;
  UpdateActions();
  gtk_label_set_text(GTK_LABEL(primary_), Translate("Done"));
  SetLabel(secondary_, summary);
  gtk_widget_hide(select_all_);
  gtk_widget_hide(cancel_);
  gtk_widget_hide(rename_);
  gtk_widget_show(close_);
  gtk_widget_grab_focus(close_);
}

void GtkList::Finish(const BatchSummary& summary, Reply<bool> done) {
  Build();
  // Cancel closes the window at once.
  if (closed_) return done(true);
  ShowDone(SummaryText(summary));
  WaitForAnswer([done = std::move(done)](bool) { done(true); });
}

void GtkList::FinishOfferingUndo(const BatchSummary& summary,
                                 Reply<bool> undo) {
  Build();
  if (closed_) return undo(false);
  ShowDone(SummaryText(summary));
  gtk_widget_show(undo_);
  undo_chosen_ = false;
  undo_offered_ = true;
  UpdateActions();
  WaitForAnswer([this, undo = std::move(undo)](bool) {
    undo_offered_ = false;
    gtk_widget_hide(undo_);
    if (undo_chosen_) StartUndo(false);
    undo(undo_chosen_);
  });
}

// The undo's rows take the place of the batch's: each rename's file by its
// new name, and the name it goes back to or why it can't.
void GtkList::StartUndo(bool choose) {
  Build();
  undos_ = std::make_unique<UndoRows>(GTK_TREE_VIEW(tree_));
  ShowRows(undos_.get());
  // The batch's rows are gone from the view; nothing joins an undo.
  renames_.reset();
  gtk_drag_dest_unset(window_);
  SetLabel(secondary_, "");
  if (choose) {
    gtk_window_set_title(GTK_WINDOW(window_), Translate("Kadotag - Undo"));
    gtk_label_set_text(GTK_LABEL(primary_),
                       Translate("Reading the journal..."));
    stage_ = Stage::kListing;
  } else {
    gtk_label_set_text(GTK_LABEL(primary_), Translate("Taking back..."));
    gtk_widget_hide(close_);
    stage_ = Stage::kRenaming;
  }
  UpdateActions();
}

void GtkList::ShowReversal(std::size_t index, const ReversalProposal& reversal,
                           ReversalProblem problem) {
  undos_->Show(index, reversal, problem);
  UpdateCounts();
}

void GtkList::ChooseReversals(Reply<std::vector<std::size_t>> reply) {
  LetChoose(Translate("Check the renames to take back"),
            [this, reply = std::move(reply)](bool undo) {
              std::vector<std::size_t> chosen;
              if (undo) {
                chosen = rows_->Checked();
                StartWork(Translate("Taking back..."));
              }
              reply(std::move(chosen));
            });
}

void GtkList::ShowReversalOutcome(std::size_t index,
                                  const ReversalProposal& reversal,
                                  ReversalProblem problem) {
  undos_->ShowOutcome(index, reversal, problem);
}

void GtkList::FinishUndo(const UndoSummary& summary, Reply<bool> done) {
  Build();
  if (closed_) return done(true);
  ShowDone(UndoSummaryText(summary));
  WaitForAnswer([done = std::move(done)](bool) { done(true); });
}

}  // namespace

std::unique_ptr<BatchList> GtkFrontEnd::StartList(BatchWay way,
                                                  const std::string& about) {
  if (way == BatchWay::kOneByOne) return nullptr;
  return std::make_unique<ListOnLoop>(loop_, about);
}

std::unique_ptr<ReversalList> GtkFrontEnd::StartReversalList(BatchWay way) {
  if (way == BatchWay::kOneByOne) return nullptr;
  auto list = std::make_unique<ListOnLoop>(loop_, std::string());
  list->StartUndo(way != BatchWay::kYes);
  return list;
}

}  // namespace kadotag::frontend
