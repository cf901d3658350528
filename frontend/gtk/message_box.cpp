// The message box as a GTK 3 message dialog.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "app/outcome.h"
#include "base/fill_in.h"
#include "frontend/gtk/gtk_front_end.h"
#include "frontend/gtk/program_icon.h"
#include "frontend/gtk/tabs_escaped.h"
#include "frontend/gtk/toolkit.h"
#include "frontend/gtk/window_manners.h"
#include "frontend/linux/reasons.h"
#include "platform/text.h"

namespace kadotag::frontend {
namespace {

using platform::ForDisplay;
using platform::Translate;

// The X server has gone, in the middle of a box or between two: nothing can
// be asked any more, and the user learns why the boxes vanished. Xlib must
// not get this call back.
int DisplayLost(Display* display) {
  const std::string line = FillIn(
      Translate("%s: lost the connection to display %s\n"),
      {program_invocation_short_name, ForDisplay(DisplayString(display))});
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  ::_exit(ExitStatus(Outcome::kNoDisplay));
}

// Text as GTK takes it: UTF-8. Names were escaped for display before they
// were put in the text; whatever still fails is escaped line by line, so no
// invalid byte reaches the toolkit.
std::string Utf8Text(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return text;
  }
  std::string shown;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    shown += ForDisplay(std::string_view(text).substr(start, end - start));
    if (end == std::string::npos) return shown;
    shown += '\n';
    start = end + 1;
  }
}

GtkMessageType MessageType(BoxKind kind) {
  switch (kind) {
    case BoxKind::kError:
      return GTK_MESSAGE_ERROR;
    case BoxKind::kQuestion:
      return GTK_MESSAGE_QUESTION;
    case BoxKind::kWarning:
      return GTK_MESSAGE_WARNING;
    case BoxKind::kInformation:
      return GTK_MESSAGE_INFO;
  }
  return GTK_MESSAGE_OTHER;
}

const char* IconName(GtkMessageType type) {
  switch (type) {
    case GTK_MESSAGE_ERROR:
      return "dialog-error";
    case GTK_MESSAGE_QUESTION:
      return "dialog-question";
    case GTK_MESSAGE_WARNING:
      return "dialog-warning";
    case GTK_MESSAGE_INFO:
      return "dialog-information";
    default:
      return nullptr;
  }
}

// The icon of the box's kind, named as GTK names the kind (質問, 警告...), so
// it can be told by ear as well. GTK 3 shows none of its own.
void ShowTypeIcon(GtkWidget* dialog, GtkMessageType type) {
  const char* const name = IconName(type);
  if (name == nullptr) return;
  GtkWidget* const image =
      gtk_image_new_from_icon_name(name, GTK_ICON_SIZE_DIALOG);
  // GTK has just named the dialog after its kind.
  atk_object_set_name(gtk_widget_get_accessible(image),
                      atk_object_get_name(gtk_widget_get_accessible(dialog)));
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(image);
}

// The plain keys y, n and c answer a question as in the terminal; with Alt
// they are GTK's own mnemonics.
gboolean AnswerByKey(GtkWidget* dialog, GdkEventKey* event, gpointer) {
  constexpr GdkModifierType kModifiers = static_cast<GdkModifierType>(
      GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
  if ((event->state & kModifiers) != 0) return FALSE;
  switch (gdk_keyval_to_lower(event->keyval)) {
    case GDK_KEY_y:
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
      return TRUE;
    case GDK_KEY_n:
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_NO);
      return TRUE;
    case GDK_KEY_c:
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// The buttons in the order of the Windows box, labelled as GTK labels them
// in the user's language; the default one (No for a question) has the
// focus.
void AddButtons(GtkDialog* dialog, BoxKind kind) {
  GtkWidget* default_button = nullptr;
  if (kind == BoxKind::kQuestion) {
    gtk_dialog_add_button(dialog, g_dgettext("gtk30", "_Yes"),
                          GTK_RESPONSE_YES);
    GtkWidget* const no = gtk_dialog_add_button(
        dialog, g_dgettext("gtk30", "_No"), GTK_RESPONSE_NO);
    gtk_dialog_add_button(dialog, g_dgettext("gtk30", "_Cancel"),
                          GTK_RESPONSE_CANCEL);
    gtk_dialog_set_default_response(dialog, GTK_RESPONSE_NO);
    default_button = no;
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(AnswerByKey),
                     nullptr);
  } else {
    default_button = gtk_dialog_add_button(dialog, g_dgettext("gtk30", "_OK"),
                                           GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
  }
  gtk_widget_grab_focus(default_button);
}

// Whether a run of characters without a blank is longer than a line of the
// box (GTK keeps its text to about 60 characters): a long path, say.
// Japanese text breaks between its letters anyway and counts too.
bool HasOverlongWord(const std::string& utf8) {
  constexpr std::size_t kLine = 60;
  std::size_t run = 0;
  for (const char c : utf8) {
    if (c == ' ' || c == '\n' || c == '\t') {
      run = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 &&
               ++run > kLine) {
      return true;
    }
  }
  return false;
}

// The text's labels show the text as it is; words too long for a line are
// broken anywhere, or the box would grow as wide as the word. Only then:
// breaking between letters costs milliseconds of the start-up.
void SetUpLabels(GtkWidget* dialog, bool break_anywhere) {
  GtkWidget* const area =
      gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* const children = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* child = children; child != nullptr; child = child->next) {
    if (!GTK_IS_LABEL(child->data)) continue;
    ShowTextAsIs(GTK_LABEL(child->data));
    if (break_anywhere) {
      gtk_label_set_line_wrap_mode(GTK_LABEL(child->data),
                                   PANGO_WRAP_WORD_CHAR);
    }
  }
  g_list_free(children);
}

// A text taller than the screen scrolls inside the box, so that the box and
// its buttons stay on the screen.
void KeepOnScreen(GtkWidget* dialog) {
  GtkRequisition whole;
  gtk_widget_get_preferred_size(dialog, nullptr, &whole);
  if (whole.height <= HeightLeftOnScreen(0)) return;
  GtkWidget* const area =
      gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GtkWidget* const parent = gtk_widget_get_parent(area);
  GtkWidget* const scroller = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* const scrolled = GTK_SCROLLED_WINDOW(scroller);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_width(scrolled, TRUE);
  gtk_scrolled_window_set_propagate_natural_height(scrolled, TRUE);
  g_object_ref(area);
  gtk_container_remove(GTK_CONTAINER(parent), area);
  gtk_container_add(GTK_CONTAINER(scroller), area);
  g_object_unref(area);
  gtk_box_pack_start(GTK_BOX(parent), scroller, TRUE, TRUE, 0);
  gtk_widget_show_all(scroller);

  GtkRequisition text;
  gtk_widget_get_preferred_size(dialog, nullptr, &whole);
  gtk_widget_get_preferred_size(scroller, nullptr, &text);
  const int left = HeightLeftOnScreen(whole.height - text.height);
  gtk_scrolled_window_set_max_content_height(scrolled, left);
  gtk_scrolled_window_set_min_content_height(scrolled, left);
}

// The window's title names the program where the caption doesn't, so that
// a box in the taskbar says whose it is.
std::string WindowTitle(const std::string& caption) {
  if (caption.find("Kadotag") != std::string::npos) return caption;
  return FillIn(Translate("%s — Kadotag"), {caption});
}

Answer AnswerOf(int response) {
  switch (response) {
    case GTK_RESPONSE_YES:
      return Answer::kYes;
    case GTK_RESPONSE_NO:
    case GTK_RESPONSE_OK:
      return Answer::kNo;
    default:  // Escape, the window closed, or Cancel
      return Answer::kCancel;
  }
}

}  // namespace

// GTK opens the display on the first box. Without one the program cannot
// ask anything, so it ends here: a question that can't be shown must not
// count as an answer.
void StartToolkitOrExit() {
  if (StartToolkit()) return;
  const char* const display = std::getenv("DISPLAY");
  const char* const wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string line =
      (display == nullptr || *display == '\0') &&
              (wayland == nullptr || *wayland == '\0')
          ? FillIn(Translate("%s: no display to show its boxes on (DISPLAY "
                             "is not set)\n"),
                   {program_invocation_short_name})
          : FillIn(
                Translate("%s: cannot open display %s\n"),
                {program_invocation_short_name,
                 ForDisplay(display != nullptr && *display != '\0' ? display
                                                                   : wayland)});
  std::fputs(line.c_str(), stderr);
  std::exit(ExitStatus(Outcome::kNoDisplay));
}

bool StartToolkit() {
  if (gdk_display_get_default() != nullptr) return true;
  // Never argv: GTK would take --display and --gtk-* out of it, and those
  // are file names here.
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // GTK's start sets the class from the program's name; this one wins.
  gdk_set_program_class("Kadotag");
  // In place of GDK's handler, which ends the program without a word.
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    XSetIOErrorHandler(DisplayLost);
  }
  UseProgramIcon();
  return true;
}

GtkWidget* NewMessageBox(BoxKind kind, const std::string& text,
                         const std::string& caption) {
  const GtkMessageType type = MessageType(kind);
  const std::string shown = TabsEscaped(Utf8Text(text));
  // "%s": the text is shown as it is, never read as markup.
  GtkWidget* const dialog = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", shown.c_str());
  GtkWindow* const window = GTK_WINDOW(dialog);
  const std::string title = Utf8Text(WindowTitle(caption));
  gtk_window_set_title(window, title.c_str());
  ShowTypeIcon(dialog, type);
  // Named after its title, as a Windows box is after its caption.
  atk_object_set_name(gtk_widget_get_accessible(dialog), title.c_str());
  SetUpLabels(dialog, HasOverlongWord(shown));
  IgnoreEarlyKeys(dialog);
  AddButtons(GTK_DIALOG(dialog), kind);
  KeepOnScreen(dialog);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(window, TRUE);
  // GTK keeps message dialogs out of the taskbar; with no window of its own
  // besides, the program would have no entry there at all.
  gtk_window_set_skip_taskbar_hint(window, FALSE);
  return dialog;
}

Answer GtkFrontEnd::ShowBox(BoxKind kind, const std::string& text,
                            const std::string& caption) {
  return loop_.Await<Answer>([&](std::function<void(Answer)> reply) {
    StartToolkitOrExit();
    GtkWidget* const box = NewMessageBox(kind, text, caption);
    auto* const answer = new std::function<void(Answer)>(std::move(reply));
    g_signal_connect_data(
        box, "response",
        G_CALLBACK(+[](GtkWidget* box, int response,
                       std::function<void(Answer)>* answer) {
          // The batch's next window comes after this handler, the box
          // gone by then.
          (*answer)(AnswerOf(response));
          gtk_widget_destroy(box);
          gdk_display_flush(gdk_display_get_default());
        }),
        answer,
        [](gpointer answer, GClosure*) {
          delete static_cast<std::function<void(Answer)>*>(answer);
        },
        GConnectFlags{});
    gtk_widget_show(box);
  });
}

// A warning box of its own for each path, shown before the questions.
void GtkFrontEnd::ReportMissingPath(const std::string& path,
                                    std::error_code reason) {
  ShowBox(BoxKind::kWarning,
          ForDisplay(path) + "\n\n" + MissingPathReason(reason),
          Translate("Warning"));
}

std::string GtkFrontEnd::RenameFailureText(std::error_code reason) const {
  return RenameFailureReason(reason);
}

}  // namespace kadotag::frontend
