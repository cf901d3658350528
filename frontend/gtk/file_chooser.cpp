// Started with no files, the desktop program asks for them in a file
// chooser: video files, several at once, or the folder it shows.
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/gtk/gtk_front_end.h"
#include "frontend/gtk/toolkit.h"
#include "platform/text.h"
#include "platform/video.h"

namespace kadotag::frontend {
namespace {

constexpr int kSearchFolder = 1;
// Not GTK_RESPONSE_ACCEPT: for that the chooser opens a selected folder
// instead of answering, and a choice of files and folders does nothing.
constexpr int kOpen = 2;

// "*.[mM][pP]4" for ".mp4": the scan's extensions in any letter case.
std::string AnyCasePattern(const std::string& extension) {
  std::string pattern = "*";
  for (const char c : extension) {
    const char upper = g_ascii_toupper(c);
    if (upper == c) {
      pattern += c;
    } else {
      pattern += {'[', c, upper, ']'};
    }
  }
  return pattern;
}

std::vector<std::string> Names(GSList* files) {
  std::vector<std::string> names;
  for (GSList* file = files; file != nullptr; file = file->next) {
    names.emplace_back(static_cast<const char*>(file->data));
    g_free(file->data);
  }
  g_slist_free(files);
  return names;
}

// The paths the chooser's answer names; none while Open has nothing
// selected, which waits for a choice, as GTK's own does.
std::optional<std::vector<std::string>> Chosen(GtkFileChooser* chooser,
                                               int response) {
  std::vector<std::string> chosen;
  if (response == kOpen) {
    // The files as named, the folders searched.
    chosen = Names(gtk_file_chooser_get_filenames(chooser));
    if (chosen.empty()) return std::nullopt;
  } else if (response == kSearchFolder) {
    // The folders selected in it, or else the folder it shows.
    for (std::string& name : Names(gtk_file_chooser_get_filenames(chooser))) {
      if (g_file_test(name.c_str(), G_FILE_TEST_IS_DIR)) {
        chosen.push_back(std::move(name));
      }
    }
    if (chosen.empty()) {
      if (gchar* const folder = gtk_file_chooser_get_current_folder(chooser)) {
        chosen.emplace_back(folder);
        g_free(folder);
      }
    }
  }
  return chosen;
}

using Reply = std::function<void(std::vector<std::string>)>;

void Answered(GtkWidget* dialog, int response, Reply* reply) {
  std::optional<std::vector<std::string>> chosen =
      Chosen(GTK_FILE_CHOOSER(dialog), response);
  if (!chosen) return;
  // The batch's next window comes after this handler, the box gone by then.
  (*reply)(std::move(*chosen));
  gtk_widget_destroy(dialog);
  gdk_display_flush(gdk_display_get_default());
}

// Files and folders dropped onto the chooser are the choice, as a drop
// onto the list adds to the batch.
void Dropped(GtkWidget* dialog, GdkDragContext*, gint, gint,
             GtkSelectionData* data, guint, guint, Reply* reply) {
  gchar** const uris = gtk_selection_data_get_uris(data);
  if (uris == nullptr) return;
  std::vector<std::string> dropped;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    if (gchar* const path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      dropped.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  if (dropped.empty()) return;
  (*reply)(std::move(dropped));
  gtk_widget_destroy(dialog);
  gdk_display_flush(gdk_display_get_default());
}

// The chooser's own parts take drops to browse to them or to bookmark them;
// here a drop anywhere on it chooses.
void TakeDropsOnParts(GtkWidget* widget) {
  if (gtk_drag_dest_get_target_list(widget) != nullptr) {
    gtk_drag_dest_unset(widget);
  }
  if (!GTK_IS_CONTAINER(widget)) return;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer) { TakeDropsOnParts(child); }, nullptr);
}

GtkWidget* NewChooser() {
  GtkWidget* const dialog = gtk_file_chooser_dialog_new(
      platform::Translate("Choose Video Files or a Folder — Kadotag"), nullptr,
      GTK_FILE_CHOOSER_ACTION_OPEN, g_dgettext("gtk30", "_Cancel"),
      GTK_RESPONSE_CANCEL, platform::Translate("Search _Folder"), kSearchFolder,
      g_dgettext("gtk30", "_Open"), kOpen, nullptr);
  GtkFileChooser* const chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  GtkFileFilter* const videos = gtk_file_filter_new();
  gtk_file_filter_set_name(videos, platform::Translate("Video files"));
  for (const std::string& extension : platform::CollectedExtensions()) {
    gtk_file_filter_add_pattern(videos, AnyCasePattern(extension).c_str());
  }
  gtk_file_chooser_add_filter(chooser, videos);
  GtkFileFilter* const all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, platform::Translate("All files"));
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(chooser, all);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), kOpen);
  // Where the program was started: the home folder from a menu, the folder
  // at hand from a terminal.
  if (gchar* const here = g_get_current_dir()) {
    gtk_file_chooser_set_current_folder(chooser, here);
    g_free(here);
  }
  return dialog;
}

}  // namespace

std::optional<std::vector<std::string>> GtkFrontEnd::ChoosePaths(BatchWay way) {
  if (way == BatchWay::kOneByOne) return std::nullopt;
  return loop_.Await<std::vector<std::string>>([](Reply reply) {
    StartToolkitOrExit();
    GtkWidget* const dialog = NewChooser();
    // One reply for both ways of answering; the dialog owns it.
    auto* const answer = new Reply(std::move(reply));
    g_object_set_data_full(
        G_OBJECT(dialog), "kadotag-reply", answer,
        [](gpointer reply) { delete static_cast<Reply*>(reply); });
    g_signal_connect(dialog, "response", G_CALLBACK(Answered), answer);
    gtk_widget_show(dialog);
    TakeDropsOnParts(dialog);
    gtk_drag_dest_set(dialog, GTK_DEST_DEFAULT_ALL, nullptr, 0,
                      GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(dialog);
    g_signal_connect(dialog, "drag-data-received", G_CALLBACK(Dropped), answer);
  });
}

}  // namespace kadotag::frontend
