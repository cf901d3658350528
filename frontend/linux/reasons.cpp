#include "frontend/linux/reasons.h"

#include "platform/text.h"

namespace kadotag::frontend {
namespace {

// Nothing stands at the path, or something on the way is no folder.
bool NamesNothing(std::error_code reason) {
  return !reason || reason == std::errc::no_such_file_or_directory ||
         reason == std::errc::not_a_directory;
}

}  // namespace

std::string MissingPathReason(std::error_code reason) {
  // Looked up first: the first text sets the locale, which strerror follows.
  std::string text = platform::Translate("No such file or directory");
  if (!NamesNothing(reason)) text = reason.message();
  return text;
}

std::string RenameFailureReason(std::error_code reason) {
  // Looked up first, as above.
  std::string text =
      platform::Translate("The file has changed since it was listed");
  if (reason) text = reason.message();
  return text;
}

std::string CodecTableErrorText(const std::vector<std::string>& places,
                                std::error_code reason) {
  std::string text =
      NamesNothing(reason)
          ? platform::Translate("Codec.txt was not found. Kadotag ends.")
          : platform::Translate("Codec.txt cannot be read. Kadotag ends.");
  text += "\n\n";
  text += platform::Translate("Looked for:");
  for (const std::string& place : places) {
    text += "\n";
    text += platform::ForDisplay(place);
  }
  return text;
}

}  // namespace kadotag::frontend
