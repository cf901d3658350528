// kadotag-gtk's windows on a display (run under tests/gtk/session.sh).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frontend/gtk/gtk_front_end.h"
#include "frontend/gtk/main_loop.h"
#include "frontend/gtk/tabs_escaped.h"
#include "frontend/gtk/toolkit.h"
#include "platform/text.h"
#include "rename/listed_file.h"

namespace kadotag::frontend {
namespace {

void Labels(GtkWidget* widget, std::vector<GtkLabel*>& found) {
  if (GTK_IS_LABEL(widget)) found.push_back(GTK_LABEL(widget));
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* const children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child != nullptr; child = child->next) {
    Labels(GTK_WIDGET(child->data), found);
  }
  g_list_free(children);
}

// What a label draws beyond its own characters: a glyph that maps to no
// character of the text, such as a hyphen added at a break.
int AddedGlyphs(GtkLabel* label) {
  int added = 0;
  PangoLayoutIter* const lines =
      pango_layout_get_iter(gtk_label_get_layout(label));
  do {
    PangoLayoutRun* const run = pango_layout_iter_get_run_readonly(lines);
    if (run != nullptr) {
      added += run->glyphs->num_glyphs - run->item->num_chars;
    }
  } while (pango_layout_iter_next_run(lines));
  pango_layout_iter_free(lines);
  return added;
}

TEST(TabsEscaped, ShowsTabsAsEscapesThatNoNameCanImitate) {
  using platform::ForDisplay;
  EXPECT_EQ(TabsEscaped(ForDisplay("a\tb\tc")), "a\\tb\\tc");
  EXPECT_EQ(TabsEscaped(ForDisplay("a\\tb")), "a\\\\tb");
  EXPECT_EQ(TabsEscaped("line\n\t"), "line\n\\t");
}

TEST(MessageBox, LongNamesWrapWithoutAddedHyphens) {
  ASSERT_TRUE(StartToolkit());
  // Letters without ligatures in the usual fonts, so one glyph a letter.
  std::string name = "/clips/";
  for (int i = 0; i < 12; ++i) name += "abcdeghjkmnopqrstuvwxyz_";
  name += ".avi";
  for (const BoxKind kind : {BoxKind::kQuestion, BoxKind::kWarning}) {
    GtkWidget* const box =
        NewMessageBox(kind, name + "\n\n" + name, "Kadotag (1/1)");
    gtk_widget_show(box);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    std::vector<GtkLabel*> labels;
    Labels(box, labels);
    int wrapped = 0;
    for (GtkLabel* label : labels) {
      if (!gtk_widget_get_visible(GTK_WIDGET(label))) continue;
      wrapped += pango_layout_get_line_count(gtk_label_get_layout(label));
      EXPECT_EQ(AddedGlyphs(label), 0) << gtk_label_get_text(label);
    }
    // The name really was broken within, or the test shows nothing.
    EXPECT_GT(wrapped, 4);
    gtk_widget_destroy(box);
  }
}

// Delivers a key press to the window as GTK would, at the given time.
void PressKey(GtkWidget* window, guint keyval, guint32 time) {
  GdkEvent* const event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.keyval = keyval;
  event->key.time = time;
  gdk_event_set_device(
      event, gdk_seat_get_keyboard(
                 gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(window, event);
  gdk_event_free(event);
}

GtkWidget* ShownToplevel() {
  GtkWidget* shown = nullptr;
  GList* const windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    if (gtk_widget_get_mapped(GTK_WIDGET(w->data))) shown = GTK_WIDGET(w->data);
  }
  g_list_free(windows);
  return shown;
}

// The walk on a thread of its own, as in the program, the window on the
// main loop.
TEST(SearchWindow, EscapeCancelsButNotAKeyTypedAsItCameUp) {
  ASSERT_TRUE(StartToolkit());
  MainLoop loop;
  GtkFrontEnd front_end(loop);
  loop.Run([&] {
    const std::unique_ptr<SearchProgress> search = front_end.StartSearch();
    SearchProgress& progress = *search;
    GtkWidget* window = nullptr;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window == nullptr && std::chrono::steady_clock::now() < deadline) {
      EXPECT_TRUE(progress.FolderSearched(1));
      loop.Call([&] { window = ShownToplevel(); });
    }
    if (window == nullptr) {
      ADD_FAILURE() << "the search window never came up";
      return 0;
    }

    loop.Call([&] { PressKey(window, GDK_KEY_Escape, 1000); });
    // Time for the window to act on it.
    for (int i = 0; i < 6; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(110));
      progress.FolderSearched(0);
    }
    loop.Call([] {});
    EXPECT_FALSE(progress.cancelled()) << "a key typed as the window came up";
    loop.Call([&] { PressKey(window, GDK_KEY_Escape, 1700); });  // a pause
    EXPECT_TRUE(progress.cancelled());
    EXPECT_FALSE(progress.FolderSearched(0));
    return 0;
  });
}

// The rows come from the batch's thread while the window is the main
// loop's: closing the window reaches the batch, which stops listing.
TEST(ListWindow, ClosingItWhileTheRowsComeStopsTheBatch) {
  ASSERT_TRUE(StartToolkit());
  MainLoop loop;
  GtkFrontEnd front_end(loop);
  loop.Run([&] {
    const std::unique_ptr<BatchList> list =
        front_end.StartList(BatchWay::kUsual, "about");
    const std::unique_ptr<SearchProgress> search = list->StartSearch();
    EXPECT_TRUE(search->FolderSearched(2));
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) names.push_back(std::to_string(i) + ".avi");
    ListedFile file;
    file.proposal.width = 64;
    file.proposal.height = 48;
    file.proposal.fourcc = "XVID";
    file.proposal.codec_name = "XviD";
    std::size_t shown = 0;
    GtkWidget* window = nullptr;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Rows keep coming until the window is up and closed.
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string path = "/clips/" + names[shown % names.size()];
      file.proposal.path = path;
      file.proposal.new_name = "new " + names[shown % names.size()];
      if (!list->Show(shown++, file)) break;
      if (window == nullptr && shown % 100 == 0) {
        loop.Call([&] {
          window = ShownToplevel();
          if (window != nullptr) gtk_window_close(GTK_WINDOW(window));
        });
      }
    }
    EXPECT_NE(window, nullptr) << "the list window never came up";
    EXPECT_LT(std::chrono::steady_clock::now(), deadline)
        << "the batch never learnt of the closed window";
    EXPECT_TRUE(search->cancelled());
    return 0;
  });
}

}  // namespace
}  // namespace kadotag::frontend
