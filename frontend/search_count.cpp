/*
 * Builds the search's count line from the inside out: numbers are grouped, set into their nouns,
 * then joined.
 */
#include "frontend/search_count.h"

#include "base/fill_in.h"
#include "platform/text.h"

namespace kadotag::frontend {
namespace {

std::string Grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  // Working from the right leaves the positions still to come unmoved: 1234567 becomes 1234,567,
  // then 1,234,567. Stopping at 3 keeps a comma off the front of 123.
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

}  // namespace

std::string SearchCountText(std::size_t folders, std::size_t video_files) {
  // Each count picks its own form; 0 takes the plural.
  const char* const folder_text = folders == 1
                                      ? platform::Translate("%s folder")
                                      : platform::Translate("%s folders");
  const char* const file_text = video_files == 1
                                    ? platform::Translate("%s video file")
                                    : platform::Translate("%s video files");
  return FillIn(platform::Translate("Searching... %s, %s"),
                {FillIn(folder_text, {Grouped(folders)}),
                 FillIn(file_text, {Grouped(video_files)})});
}

}  // namespace kadotag::frontend
