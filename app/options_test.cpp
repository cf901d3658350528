/*
 * Checks ParseOptions with two tables of command lines, each row giving the arguments and the
 * result they should lead to. The first table allows no ways and looks at requests, paths and the
 * argument at fault. The second hands in different sets of ways and looks at which one is accepted
 * and which one wins.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace kadotag {
namespace {

using Args = std::vector<std::string>;
using Request = Options::Request;

TEST(ParseOptions, ReadsOptionsUpToTheFirstThatDecidesOrTheEndMark) {
  struct Case {
    Args arguments;
    Request request;
    Args paths;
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
    // With no way allowed, the result rests on the general options alone. An early return also
    // drops the paths met before it, so "a.avi -h -x" expects help with an empty path list, and
    // "-x" is not reached.
    const Options options = ParseOptions(c.arguments, 0);
    EXPECT_EQ(options.request, c.request)
        << testing::PrintToString(c.arguments);
    EXPECT_EQ(options.paths, c.paths);
    // Each row without a usage error expects an empty string here, so an argument wrongly marked
    // as at fault shows up as well.
    EXPECT_EQ(options.wrong, c.wrong);
    // The paths at fault beside --undo, in the cases above.
    EXPECT_EQ(options.path_with_undo,
              c.wrong == "a.avi" || c.wrong == "-b.avi");
  }
}

TEST(ParseOptions, TakesOnlyTheProgramsOwnWaysAndTheLastOneCounts) {
  // The two sets share no way, so an option accepted with one must be a usage error with the
  // other: "--one-by-one" passes with desktop and fails with terminal, and "-n" the other way
  // round.
  const unsigned terminal = WayBit(BatchWay::kDryRun) | WayBit(BatchWay::kYes);
  const unsigned desktop = WayBit(BatchWay::kOneByOne);
  struct Case {
    Args arguments;
    unsigned ways;
    Request request;
    BatchWay way;
    Args paths;
  } cases[] = {
      {{"a.avi"}, terminal, Request::kRun, BatchWay::kUsual, {"a.avi"}},
      {{"-n", "a.avi"}, terminal, Request::kRun, BatchWay::kDryRun, {"a.avi"}},
      {{"a", "--dry"}, terminal, Request::kRun, BatchWay::kDryRun, {"a"}},
      {{"-y", "a"}, terminal, Request::kRun, BatchWay::kYes, {"a"}},
      {{"-n", "--yes", "a"}, terminal, Request::kRun, BatchWay::kYes, {"a"}},
      {{"--", "-y"}, terminal, Request::kRun, BatchWay::kUsual, {"-y"}},
      {{"--one-by-one", "a"},
       desktop,
       Request::kRun,
       BatchWay::kOneByOne,
       {"a"}},
      {{"--one-by-one", "a"},
       terminal,
       Request::kUsageError,
       BatchWay::kUsual,
       {}},
      {{"-n", "a"}, desktop, Request::kUsageError, BatchWay::kUsual, {}},
      {{"-ny", "a"}, terminal, Request::kUsageError, BatchWay::kUsual, {}},
      // -y answers every reversal of --undo; an undo can't be a dry run.
      {{"--undo", "-y"}, terminal, Request::kUndo, BatchWay::kYes, {}},
      {{"-y", "--undo"}, terminal, Request::kUndo, BatchWay::kYes, {}},
      {{"--undo", "-n"}, terminal, Request::kUsageError, BatchWay::kUsual, {}},
      {{"-n", "--undo", "-y"}, terminal, Request::kUndo, BatchWay::kYes, {}},
  };
  for (const Case& c : cases) {
    const Options options = ParseOptions(c.arguments, c.ways);
    EXPECT_EQ(options.request, c.request)
        << testing::PrintToString(c.arguments);
    // A usage error comes back as a fresh result, so its way is kUsual even where one was read
    // before: "--undo -n" has noted kDryRun by the end of the loop, but the error doesn't carry
    // it.
    EXPECT_EQ(options.way, c.way) << testing::PrintToString(c.arguments);
    EXPECT_EQ(options.paths, c.paths);
  }
}

}  // namespace
}  // namespace kadotag
