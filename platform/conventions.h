// The ways of the programs of this system: options, exit statuses, the
// user's codec table, the usage texts.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kadotag::platform {

// How a run ended, for the process's exit status.
enum class Outcome {
  kDone,          // the batch ran to its end, or the user cancelled it
  kFileFailed,    // a file could not be opened or renamed, or a named path
                  // named nothing
  kUsageError,    // the command line was wrong
  kNoCodecTable,  // the codec table is missing or unreadable
  kNoDisplay,     // no box could be shown at all
};

// The exit status of the process for an outcome.
int ExitStatus(Outcome outcome);

// How the batch is put to the user: the program's usual way, or one of the
// ways its options ask for.
enum class BatchWay {
  kUsual,
  kDryRun,    // every file listed with its proposal; nothing renamed
  kYes,       // every file that can be renamed is, without a question
  kOneByOne,  // one question per file, where that is not the usual way
};

// The ways of BatchWay a program takes, as bits (1 << way).
inline constexpr unsigned WayBit(BatchWay way) {
  return 1u << static_cast<unsigned>(way);
}

struct CommandLine {
  // The paths to process, in command-line order.
  std::vector<std::string> paths;
  BatchWay way = BatchWay::kUsual;
  // Set when the command line asked for something other than a batch (help,
  // version) or was wrong; the answer is in output and error_output.
  std::optional<Outcome> answered;
  std::string output;        // for standard output
  std::string error_output;  // for standard error
};

// Reads the command line from the arguments; table_path is the codec table
// in use, which the help names, with the program's own lines of the help:
// what a run without arguments shows, and when the exit status is 2. Where
// the program can't find its own folder, and so its codec table, the run
// ends here too. ways are the program's own options (bits of WayBit),
// which way_help describes in the help. Nothing is printed here: the answer
// comes back as text.
CommandLine ReadCommandLine(const std::string& table_path,
                            const std::string& without_arguments,
                            const std::string& exit_status_two, unsigned ways,
                            const std::string& way_help,
                            std::vector<std::string> arguments);

// The user's own codec table, read instead of the one beside the program
// when it exists; nothing where the system has no place for one.
std::optional<std::string> UserCodecTablePath();

// The lines of the about box that tell how to use the program, naming the
// codec table in use.
std::string UsageText(const std::string& table_path);

}  // namespace kadotag::platform
