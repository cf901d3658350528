/*
 * Words the progress line of a folder search, with singular or plural nouns to fit each count.
 */
#include "platform/posix/search_count.h"

namespace kadotag::platform {
namespace {

std::string Grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  // Commas go in from the right, so positions further left stay valid: 1234567, 1234,567,
  // 1,234,567.
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

}  // namespace

std::string SearchCountText(std::size_t folders, std::size_t avi_files) {
  return "Searching... " + Grouped(folders) +
         (folders == 1 ? " folder, " : " folders, ") + Grouped(avi_files) +
         (avi_files == 1 ? " AVI file" : " AVI files");
}

}  // namespace kadotag::platform
