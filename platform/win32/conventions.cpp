// The Windows program's ways: no options, exit code 0 on every path, the
// table beside the program only.
#include "platform/conventions.h"

#include "platform/text.h"

namespace kadotag::platform {

bool ReadsOptions() { return false; }

bool ExitStatusTellsOutcome() { return false; }

std::string ProgramName() { return "kadotag"; }

// The program has no help: it reads no options.
std::string HelpText(const std::string&, const std::string&, const std::string&,
                     const std::string&, const std::string&) {
  return {};
}

std::optional<std::string> UserCodecTablePath() { return std::nullopt; }

std::string UsageText(const std::string&) {
  return Translate(
      "[How to use]\n"
      "Drag and drop AVI files or folders\n"
      "onto kadotag.exe or a shortcut to it.\n"
      "For a folder, AVI files are looked for in its subfolders too.");
}

}  // namespace kadotag::platform
