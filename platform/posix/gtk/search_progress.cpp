// The live search count as a small window with a Cancel button, shown once
// collecting has taken a second. The walk runs on this thread, so the
// window is served between folders, often enough to answer a click.
#include <gtk/gtk.h>

#include <chrono>

#include "platform/platform.h"
#include "platform/posix/gtk/toolkit.h"
#include "platform/posix/gtk/window_manners.h"
#include "platform/posix/search_count.h"

namespace kadotag::platform {
namespace {

// The first drawing is due kDelay after construction; after that, drawings are at least kRedraw
// apart however fast folders arrive.
constexpr auto kDelay = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(100);

// Handles the events already queued and returns without waiting for more. The button and key
// handlers run inside this call, so cancelled may change during it.
void ServeWindow() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Escape cancels, as in a dialog.
gboolean CancelByEscape(GtkWidget*, GdkEventKey* event, bool* cancelled) {
  // FALSE lets other keys go on to GTK's own handling, such as pressing the focused button.
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  *cancelled = true;
  return TRUE;
}

}  // namespace

struct SearchProgress::Impl {
  std::size_t folders = 0;
  std::size_t avi_files = 0;
  bool cancelled = false;
  bool finished = false;
  // Set when the object is made, so a search that ends within the delay never opens a window.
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
    // The label comes from GTK's own message catalogue, so it is translated without an entry in
    // the program's texts.
    GtkWidget* const cancel =
        gtk_button_new_with_mnemonic(g_dgettext("gtk30", "_Cancel"));
    gtk_widget_set_halign(cancel, GTK_ALIGN_END);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), cancel, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    IgnoreEarlyKeys(window);
    // The handlers hold pointers into this Impl, so it must stay at its address until the window
    // is destroyed; the destructor's Close sees to that. This connection also has to follow
    // IgnoreEarlyKeys, which must see the keys first.
    g_signal_connect(window, "key-press-event", G_CALLBACK(CancelByEscape),
                     &cancelled);
    g_signal_connect_swapped(
        cancel, "clicked",
        G_CALLBACK(+[](Impl* impl) { impl->cancelled = true; }), this);
    // Closing the window asks the same as Cancel.
    g_signal_connect_swapped(window, "delete-event",
                             G_CALLBACK(+[](Impl* impl) -> gboolean {
                               impl->cancelled = true;
                               // TRUE stops GTK from destroying the window itself, which would
                               // leave the window pointer dangling; only Close destroys it.
                               return TRUE;
                             }),
                             this);
    gtk_widget_grab_focus(cancel);
    gtk_widget_show_all(window);
  }

  void Close() {
    // Makes a second call harmless: the destructor calls Close again after Finish.
    if (window == nullptr) return;
    gtk_widget_destroy(window);
    window = nullptr;
    // Lets GTK process what the destruction queued, as no main loop may run for a while.
    ServeWindow();
  }
};

SearchProgress::SearchProgress() : impl_(std::make_unique<Impl>()) {}

SearchProgress::~SearchProgress() { impl_->Close(); }

// Returns false once the user has cancelled. The counts are updated before any early return, so
// they include folders between drawings. For example, after a drawing at 1.00 s a folder at 1.05 s
// is only counted, and one at 1.12 s draws the total and moves the next drawing to 1.22 s.
bool SearchProgress::FolderSearched(std::size_t avi_files) {
  Impl& impl = *impl_;
  ++impl.folders;
  impl.avi_files += avi_files;
  if (impl.finished || impl.cancelled) return !impl.cancelled;
  const auto now = std::chrono::steady_clock::now();
  if (now < impl.next_draw) return true;
  impl.next_draw = now + kRedraw;
  if (impl.window == nullptr) impl.Open();
  // Open leaves window null when there is no display; finished is then set, so later calls don't
  // try again.
  if (impl.window != nullptr) {
    gtk_label_set_text(GTK_LABEL(impl.label),
                       SearchCountText(impl.folders, impl.avi_files).c_str());
    ServeWindow();
  }
  // Read after ServeWindow, so a click handled just now stops the walk at this folder.
  return !impl.cancelled;
}

void SearchProgress::Finish() {
  // Keeps a later FolderSearched from opening the window again.
  impl_->finished = true;
  impl_->Close();
}

bool SearchProgress::cancelled() const { return impl_->cancelled; }

}  // namespace kadotag::platform
