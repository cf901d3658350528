// The live search count as a small window with a Cancel button, shown once
// collecting has taken a second. The walk runs on this thread, so the
// window is served between folders, often enough to answer a click.
#include <gtk/gtk.h>

#include <chrono>

#include "frontend/gtk/gtk_front_end.h"
#include "frontend/gtk/pending_events.h"
#include "frontend/gtk/toolkit.h"
#include "frontend/gtk/window_manners.h"
#include "frontend/search_count.h"

namespace kadotag::frontend {
namespace {

constexpr auto kDelay = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(100);

// Escape cancels, as in a dialog.
gboolean CancelByEscape(GtkWidget*, GdkEventKey* event, bool* cancelled) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  *cancelled = true;
  return TRUE;
}

class GtkSearch : public SearchProgress {
 public:
  ~GtkSearch() override { Close(); }

  bool FolderSearched(std::size_t video_files) override;
  void Finish() override {
    finished = true;
    Close();
  }
  bool cancelled() const override { return cancelled_; }

 private:
  std::size_t folders = 0;
  std::size_t video_files = 0;
  bool cancelled_ = false;
  bool finished = false;
  std::chrono::steady_clock::time_point next_draw =
      std::chrono::steady_clock::now() + kDelay;
  GtkWidget* window = nullptr;
  GtkWidget* label = nullptr;

  void Open() {
    if (!StartToolkit()) {
      finished = true;  // no display: the first box reports it
      return;
    }
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Kadotag");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    GtkWidget* const box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    label = gtk_label_new(nullptr);
    gtk_label_set_width_chars(GTK_LABEL(label), 44);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    GtkWidget* const cancel =
        gtk_button_new_with_mnemonic(g_dgettext("gtk30", "_Cancel"));
    gtk_widget_set_halign(cancel, GTK_ALIGN_END);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), cancel, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    IgnoreEarlyKeys(window);
    g_signal_connect(window, "key-press-event", G_CALLBACK(CancelByEscape),
                     &cancelled_);
    g_signal_connect_swapped(
        cancel, "clicked",
        G_CALLBACK(+[](GtkSearch* search) { search->cancelled_ = true; }),
        this);
    // Closing the window asks the same as Cancel.
    g_signal_connect_swapped(window, "delete-event",
                             G_CALLBACK(+[](GtkSearch* search) -> gboolean {
                               search->cancelled_ = true;
                               return TRUE;
                             }),
                             this);
    gtk_widget_grab_focus(cancel);
    gtk_widget_show_all(window);
  }

  void Close() {
    if (window == nullptr) return;
    gtk_widget_destroy(window);
    window = nullptr;
    HandlePendingEvents();
  }
};

bool GtkSearch::FolderSearched(std::size_t video_files) {
  ++folders;
  this->video_files += video_files;
  if (finished || cancelled_) return !cancelled_;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_draw) return true;
  next_draw = now + kRedraw;
  if (window == nullptr) Open();
  if (window != nullptr) {
    gtk_label_set_text(GTK_LABEL(label),
                       SearchCountText(folders, this->video_files).c_str());
    HandlePendingEvents();
  }
  return !cancelled_;
}

}  // namespace

std::unique_ptr<SearchProgress> GtkFrontEnd::StartSearch() {
  return std::make_unique<GtkSearch>();
}

}  // namespace kadotag::frontend
