// What the command line asks for: a batch, an undo, or an answer of its
// own (help, version, a usage error).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/batch_way.h"
#include "app/outcome.h"

namespace kadotag {

struct CommandLine {
  // The paths to process, in command-line order.
  std::vector<std::string> paths;
  BatchWay way = BatchWay::kUsual;
  // Set when the command line asked for something other than a batch (help,
  // version) or was wrong; the answer is in output and error_output.
  std::optional<Outcome> answered;
  std::string output;        // for standard output
  std::string error_output;  // for standard error
  // The last recorded batch is to be taken back, where the system keeps a
  // record of renames.
  bool undo = false;
};

// Reads the command line from the arguments; table_path is the codec table
// in use, which the help names, with the program's own lines of the help:
// what a run without arguments shows, and when the exit status is 2. Where
// the system's programs read no options, every argument is a path. Where
// the program can't find its own folder, and so its codec table, the run
// ends here too. ways are the program's own options (bits of WayBit),
// which way_help describes in the help. Nothing is printed here: the answer
// comes back as text.
CommandLine ReadCommandLine(const std::string& table_path,
                            const std::string& without_arguments,
                            const std::string& exit_status_two, unsigned ways,
                            const std::string& way_help,
                            std::vector<std::string> arguments);

}  // namespace kadotag
