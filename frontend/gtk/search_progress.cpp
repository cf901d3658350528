// The live search count as a small window with a Cancel button, shown once
// collecting has taken a second. The walk reports on the batch's thread; the
// window is the main loop's, which the walk never waits for.
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "frontend/gtk/gtk_front_end.h"
#include "frontend/gtk/toolkit.h"
#include "frontend/gtk/window_manners.h"
#include "frontend/search_count.h"

namespace kadotag::frontend {
namespace {

constexpr auto kDelay = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(100);

// The window, on the main loop's thread; cancelled is read by the walk.
struct SearchWindow {
  std::atomic<bool> cancelled{false};
  bool closed = false;  // the search has ended: no window any more
  GtkWidget* window = nullptr;
  GtkWidget* label = nullptr;

  void Cancel() { cancelled = true; }
  void Open();
  void Show(std::size_t folders, std::size_t video_files) {
    if (closed) return;
    if (window == nullptr) Open();
    if (window != nullptr) {
      gtk_label_set_text(GTK_LABEL(label),
                         SearchCountText(folders, video_files).c_str());
    }
  }
  void Close() {
    closed = true;
    if (window == nullptr) return;
    gtk_widget_destroy(window);
    window = nullptr;
  }
};

// Escape cancels, as in a dialog.
gboolean CancelByEscape(GtkWidget*, GdkEventKey* event, SearchWindow* search) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  search->Cancel();
  return TRUE;
}

void SearchWindow::Open() {
  if (!StartToolkit()) {
    closed = true;  // no display: the first box reports it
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
  g_signal_connect(window, "key-press-event", G_CALLBACK(CancelByEscape), this);
  g_signal_connect_swapped(
      cancel, "clicked",
      G_CALLBACK(+[](SearchWindow* search) { search->Cancel(); }), this);
  // Closing the window asks the same as Cancel.
  g_signal_connect_swapped(window, "delete-event",
                           G_CALLBACK(+[](SearchWindow* search) -> gboolean {
                             search->Cancel();
                             return TRUE;
                           }),
                           this);
  gtk_widget_grab_focus(cancel);
  gtk_widget_show_all(window);
}

class GtkSearch : public SearchProgress {
 public:
  explicit GtkSearch(MainLoop& loop) : loop_(loop) {}
  ~GtkSearch() override { Close(); }
  GtkSearch(const GtkSearch&) = delete;
  GtkSearch& operator=(const GtkSearch&) = delete;

  bool FolderSearched(std::size_t video_files) override;
  void Finish() override { Close(); }
  bool cancelled() const override { return window_->cancelled; }

 private:
  void Close() {
    if (finished_) return;
    finished_ = true;
    loop_.Post([window = window_] { window->Close(); });
  }

  MainLoop& loop_;
  // Shared with the work handed to the loop, which may outlive this.
  std::shared_ptr<SearchWindow> window_ = std::make_shared<SearchWindow>();
  std::size_t folders_ = 0;
  std::size_t video_files_ = 0;
  bool finished_ = false;
  std::chrono::steady_clock::time_point next_draw_ =
      std::chrono::steady_clock::now() + kDelay;
};

bool GtkSearch::FolderSearched(std::size_t video_files) {
  ++folders_;
  video_files_ += video_files;
  if (finished_ || cancelled()) return !cancelled();
  const auto now = std::chrono::steady_clock::now();
  if (now < next_draw_) return true;
  next_draw_ = now + kRedraw;
  loop_.Post([window = window_, folders = folders_, files = video_files_] {
    window->Show(folders, files);
  });
  return true;
}

}  // namespace

std::unique_ptr<SearchProgress> GtkFrontEnd::StartSearch() {
  return std::make_unique<GtkSearch>(loop_);
}

}  // namespace kadotag::frontend
