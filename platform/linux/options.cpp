/*
 * Turns the argument list into an Options value in one pass from left to right. Paths and the way
 * gather in options, while help, version or a usage error returns at once and drops what was
 * gathered.
 */
#include "platform/linux/options.h"

#include <optional>
#include <string_view>

namespace kadotag::platform {
namespace {

// "--he" stands for "--help" as long as no other option starts so.
bool Abbreviates(std::string_view argument, std::string_view option) {
  // More than two characters are needed, or a bare "--" would match every long option; "--h" is
  // the shortest form of "--help".
  return argument.size() > 2 && argument.size() <= option.size() &&
         option.compare(0, argument.size(), argument) == 0;
}

std::optional<BatchWay> WayOption(std::string_view argument) {
  if (argument == "-n" || Abbreviates(argument, "--dry-run")) {
    return BatchWay::kDryRun;
  }
  if (argument == "-y" || Abbreviates(argument, "--yes")) {
    return BatchWay::kYes;
  }
  if (Abbreviates(argument, "--one-by-one")) return BatchWay::kOneByOne;
  return std::nullopt;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments, unsigned ways) {
  Options options;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    // An empty argument counts as a path, and testing for it first keeps argument[0] meaningful.
    if (options_ended || argument.empty() || argument[0] != '-') {
      options.paths.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || Abbreviates(argument, "--help")) {
      return {Options::Request::kHelp, {}, {}, {}};
    } else if (Abbreviates(argument, "--version")) {
      return {Options::Request::kVersion, {}, {}, {}};
    } else if (const auto way = WayOption(argument);
               way && (ways & WayBit(*way)) != 0) {
      // A later way replaces an earlier one: "-n -y" ends as kYes if ways allows both.
      options.way = *way;
    } else {
      return {Options::Request::kUsageError, {}, {}, argument};
    }
  }
  return options;
}

}  // namespace kadotag::platform
