// Options, exit statuses, the help, the user's codec table and the usage
// texts of the Linux programs.
#include "platform/conventions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/fill_in.h"
#include "platform/journal_store.h"
#include "platform/text.h"
#include "platform/video.h"

namespace kadotag::platform {
namespace {

// The extensions a folder search collects, as indented lines of the help.
std::string ExtensionLines() {
  constexpr std::size_t kWidth = 72;
  std::string lines;
  std::string line = " ";
  for (const std::string& extension : CollectedExtensions()) {
    // Counts the line as it would be with a space and the next extension: fourteen of four
    // characters, such as .avi, make 1 + 14 * 5 = 71, and a fifteenth would make 76, so it starts
    // a new line.
    if (line.size() + 1 + extension.size() > kWidth) {
      lines += line + "\n";
      line = " ";
    }
    line += " " + extension;
  }
  // The line still being filled is added here. Its line end matters, as HelpText puts its next
  // sentence straight after this block.
  return lines + line + "\n";
}

// The table's path as the help and the about box show it, marked when
// nothing lies there.
std::string TableShown(const std::string& table_path) {
  struct stat st;
  std::string shown = ForDisplay(table_path);
  // Asked of the path itself, not of its displayed form. stat follows links, so a dangling link is
  // marked too.
  if (::stat(table_path.c_str(), &st) != 0) shown += Translate(" (not found)");
  return shown;
}

// The journal's path as the help shows it.
std::string JournalShown() {
  // Unlike the table's path, this one is shown without a mark when the file doesn't exist yet.
  const std::optional<std::string> folder = JournalFolder();
  if (!folder)
    return Translate("(none: neither XDG_STATE_HOME nor HOME is set)");
  return ForDisplay(*folder + "/journal");
}

}  // namespace

bool ReadsOptions() { return true; }

bool ExitStatusTellsOutcome() { return true; }

// glibc sets this to the part of argv[0] after the last slash: /usr/bin/x gives x. Started through
// a link, the program shows the link's name.
std::string ProgramName() { return program_invocation_short_name; }

std::string HelpText(const std::string& program,
                     const std::string& without_arguments,
                     const std::string& way_help, const std::string& table_path,
                     const std::string& exit_status_two) {
  // The seven values at the end fill the seven %s in order, so a placeholder added or moved needs
  // its value moved as well. way_help stands right before the -h line and has to bring its own
  // line end, as ExtensionLines does.
  return FillIn(
      Translate("Usage: %s [OPTION]... [--] FILE-OR-FOLDER...\n"
                "Offers each video file named, and each one in a named "
                "folder or its\n"
                "subfolders, for a new name that carries its frame "
                "size and codec\n"
                "name, and renames it when the answer is yes. Folders "
                "are searched for\n"
                "files with these extensions (any letter case):\n"
                "%s"
                "What a file holds is read from its contents, not "
                "told by its extension.\n"
                "%s"
                "\n"
                "%s"
                "  -h, --help     show this help and exit\n"
                "      --version  show the version and exit\n"
                "      --undo     take back the last batch that renamed "
                "anything\n"
                "  --             end the options: every argument "
                "after it is a path,\n"
                "                 even one that starts with '-' (or "
                "write ./-name.avi)\n"
                "\n"
                "Each question is answered with Yes (rename), No "
                "(skip, the default)\n"
                "or Cancel (stop the batch). A run that renames or "
                "skips files\n"
                "ends with a line on standard error that counts the "
                "files renamed,\n"
                "skipped and failed.\n"
                "\n"
                "Codec table in use: %s\n"
                "  The user's table $XDG_CONFIG_HOME/kadotag/codec.txt "
                "(by default\n"
                "  ~/.config/kadotag/codec.txt) when it exists, else "
                "the table beside\n"
                "  the program.\n"
                "\n"
                "Rename journal: %s\n"
                "  Each rename is recorded there (the folder, the old "
                "and new names,\n"
                "  the file's device and inode) for the last batches, "
                "for --undo.\n"
                "  It lies in $XDG_STATE_HOME/kadotag (by default "
                "~/.local/state/kadotag);\n"
                "  delete that folder to remove it.\n"
                "\n"
                "Exit status:\n"
                "  0  the batch ran to its end, or was cancelled\n"
                "  1  a file could not be opened or renamed, or a "
                "named path did not exist\n"
                "%s"),
      {program, ExtensionLines(), without_arguments, way_help,
       TableShown(table_path), JournalShown(), exit_status_two});
}

// Tells only where the user's table would lie; whether a file is there isn't checked here.
std::optional<std::string> UserCodecTablePath() {
  const auto absolute = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    // An empty value fails this test too, its first character being the closing null. An unset,
    // empty or relative XDG_CONFIG_HOME therefore falls through to HOME.
    if (value == nullptr || value[0] != '/') return std::nullopt;
    // Slashes at the end are dropped so that the joined path has just one there: /home/u/ becomes
    // /home/u, and a lone / becomes empty, which gives /kadotag/codec.txt.
    std::string folder = value;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
  };
  // Relative values are not meant to count, as the XDG base directories
  // have it.
  if (auto config = absolute("XDG_CONFIG_HOME")) {
    // The first usable variable decides: HOME isn't tried when this folder turns out to hold no
    // table.
    return *config + "/kadotag/codec.txt";
  }
  if (auto home = absolute("HOME")) return *home + "/.config/kadotag/codec.txt";
  return std::nullopt;
}

std::string UsageText(const std::string& table_path) {
  // The program's name fills the first %s and the table's path the second, with its mark where
  // nothing lies there, so this text too tells of a missing table.
  return FillIn(Translate("[How to use]\n"
                          "%s FILE-OR-FOLDER...\n"
                          "Name video files or folders.\n"
                          "For a folder, video files are looked for in its "
                          "subfolders too.\n"
                          "Codec table: %s"),
                {ProgramName(), TableShown(table_path)});
}

}  // namespace kadotag::platform
