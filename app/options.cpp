/*
 * Sorts the arguments into paths and options in one pass from left to right. Help, version and an
 * unknown option return at once and drop what was gathered, while an undo or a way is noted and
 * the pass goes on. What conflicts with an undo is therefore judged after the loop, when the paths
 * and the last way are known.
 */
#include "app/options.h"

#include <optional>
#include <string_view>

namespace kadotag {
namespace {

// "--he" stands for "--help" as long as no other option starts so.
bool Abbreviates(std::string_view argument, std::string_view option) {
  // The length check keeps out "--", which would otherwise match the start of each long option.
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
    } else if (Abbreviates(argument, "--undo")) {
      options.request = Options::Request::kUndo;
    } else if (const auto way = WayOption(argument);
               way && (ways & WayBit(*way)) != 0) {
      options.way = *way;
    } else {
      return {Options::Request::kUsageError, {}, {}, argument};
    }
  }
  if (options.request == Options::Request::kUndo && !options.paths.empty()) {
    return {Options::Request::kUsageError, {}, {}, options.paths.front(), true};
  }
  // Checked on the final way, so "-n --undo -y" passes as an undo with kYes, while "--undo -n" is
  // refused.
  if (options.request == Options::Request::kUndo &&
      options.way == BatchWay::kDryRun) {
    Options wrong{Options::Request::kUsageError, {}, {}, "--dry-run"};
    wrong.dry_run_with_undo = true;
    return wrong;
  }
  return options;
}

}  // namespace kadotag
