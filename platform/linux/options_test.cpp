/*
 * Feeds a table of argument lists to ParseOptions and compares the request, paths and argument at
 * fault with each row's expectations; the rows share no state, so their order is free.
 */
#include "platform/linux/options.h"

#include <gtest/gtest.h>

namespace kadotag::platform {
namespace {

using Args = std::vector<std::string>;
using Request = Options::Request;

// Order decides: in {"a.avi", "-h", "-x"} the -h wins before -x can be an error, while {"-x",
// "--help"} fails at -x. --undo doesn't end the reading, so a later --help still wins.
TEST(ParseOptions, ReadsOptionsUpToTheFirstThatDecidesOrTheEndMark) {
  struct Case {
    Args arguments;
    Request request;
    // Expected empty unless the request is kRun: paths read before a deciding option, such as
    // a.avi before -h, are dropped.
    Args paths;
    // The argument at fault exactly as given, or empty without an error. The path_with_undo check
    // is derived from it, so a new --undo row with another path must be added there.
    std::string wrong;
  } cases[] = {
      {{}, Request::kRun, {}, ""},
      {{"a.avi", "dir/"}, Request::kRun, {"a.avi", "dir/"}, ""},
      {{"a.avi", "-h", "-x"}, Request::kHelp, {}, ""},
      {{"--help"}, Request::kHelp, {}, ""},
      {{"--he"}, Request::kHelp, {}, ""},
      {{"--version", "--help"}, Request::kVersion, {}, ""},
      {{"--v"}, Request::kVersion, {}, ""},
      {{"-x", "--help"}, Request::kUsageError, {}, "-x"},
      {{"a.avi", "-"}, Request::kUsageError, {}, "-"},
      {{"--helpme"}, Request::kUsageError, {}, "--helpme"},
      {{"--help=1"}, Request::kUsageError, {}, "--help=1"},
      {{"-hv"}, Request::kUsageError, {}, "-hv"},
      {{"---"}, Request::kUsageError, {}, "---"},
      // After "--" everything is a path, "--" and "--help" included.
      {{"a", "--", "-n.avi", "--help", "--"},
       Request::kRun,
       {"a", "-n.avi", "--help", "--"},
       ""},
      {{"./-n.avi", ""}, Request::kRun, {"./-n.avi", ""}, ""},
      {{"--undo"}, Request::kUndo, {}, ""},
      {{"--u", "--"}, Request::kUndo, {}, ""},
      // --undo takes no paths: the first one is at fault.
      {{"a.avi", "--undo", "b.avi"}, Request::kUsageError, {}, "a.avi"},
      {{"--undo", "--", "-b.avi"}, Request::kUsageError, {}, "-b.avi"},
      {{"--undo", "--help"}, Request::kHelp, {}, ""},
  };
  for (const Case& c : cases) {
    const Options options = ParseOptions(c.arguments);
    // The arguments are printed on a mismatch, since the rows have no names.
    EXPECT_EQ(options.request, c.request)
        << testing::PrintToString(c.arguments);
    EXPECT_EQ(options.paths, c.paths);
    EXPECT_EQ(options.wrong, c.wrong);
    // The paths at fault beside --undo, in the cases above.
    EXPECT_EQ(options.path_with_undo,
              c.wrong == "a.avi" || c.wrong == "-b.avi");
  }
}

}  // namespace
}  // namespace kadotag::platform
