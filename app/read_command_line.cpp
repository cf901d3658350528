/*
 * Turns the arguments into a batch to run, an undo to run, or a finished answer. Where the
 * platform reads options, ParseOptions sorts the arguments, and its request then picks the fields
 * that are filled in. A caller has to look at answered first: when it is set, the text in output
 * or error_output is the whole result, and there are no paths to process. The wording goes through
 * Translate before the values are filled in.
 */
#include "app/read_command_line.h"

#include <utility>

#include "app/options.h"
#include "base/fill_in.h"
#include "base/version.h"
#include "platform/conventions.h"
#include "platform/process.h"
#include "platform/text.h"

namespace kadotag {

using platform::ForDisplay;
using platform::Translate;

CommandLine ReadCommandLine(const std::string& table_path,
                            const std::string& without_arguments,
                            const std::string& exit_status_two, unsigned ways,
                            const std::string& way_help,
                            std::vector<std::string> arguments) {
  // Here even "--help" is taken as a path; way stays kUsual and answered stays unset, so the run
  // goes on as a batch.
  if (!platform::ReadsOptions()) {
    CommandLine run;
    run.paths = std::move(arguments);
    return run;
  }
  Options options = ParseOptions(arguments, ways);
  const std::string program = platform::ProgramName();
  // The codec table lies beside the program: a table path without the
  // program's folder would name one in whatever folder the run started in.
  if (options.request != Options::Request::kVersion &&
      options.request != Options::Request::kUsageError &&
      platform::ModulePath().empty()) {
    // Help and undo end here as well as a batch. The version and usage errors are let through,
    // since their answers don't name the table.
    CommandLine answer;
    answer.answered = Outcome::kNoCodecTable;
    answer.error_output =
        FillIn(Translate("%s: cannot find the folder the program lies in, "
                         "where its codec table is\n"),
               {program});
    return answer;
  }
  switch (options.request) {
    case Options::Request::kRun: {
      CommandLine run;
      run.paths = std::move(options.paths);
      run.way = options.way;
      return run;
    }
    case Options::Request::kUndo: {
      CommandLine undo;
      undo.undo = true;
      undo.way = options.way;
      return undo;
    }
    case Options::Request::kHelp: {
      CommandLine answer;
      answer.answered = Outcome::kNoFailure;
      answer.output = platform::HelpText(program, without_arguments, way_help,
                                         table_path, exit_status_two);
      return answer;
    }
    case Options::Request::kVersion: {
      CommandLine answer;
      answer.answered = Outcome::kNoFailure;
      answer.output = program + " " + kVersion + "\n";
      return answer;
    }
    case Options::Request::kUsageError: {
      CommandLine answer;
      answer.answered = Outcome::kUsageError;
      // The two conflicts with --undo come before the general message, because "--dry-run" or a
      // path is not an unrecognized option.
      if (options.dry_run_with_undo) {
        answer.error_output =
            FillIn(Translate("%s: --undo can't be a dry run\n"
                             "Try '%s --help' for more information.\n"),
                   {program, program});
        return answer;
      }
      if (options.path_with_undo) {
        answer.error_output =
            FillIn(Translate("%s: --undo takes no file or folder: '%s'\n"
                             "Try '%s --help' for more information.\n"),
                   {program, ForDisplay(options.wrong), program});
        return answer;
      }
      answer.error_output =
          FillIn(Translate("%s: unrecognized option '%s'\n"
                           "Try '%s --help' for more information.\n"),
                 {program, ForDisplay(options.wrong), program});
      return answer;
    }
  }
  // Reached only by a request value outside the enumeration, as each case above returns; it ends
  // as a usage error without text.
  CommandLine answer;
  answer.answered = Outcome::kUsageError;
  return answer;
}

}  // namespace kadotag
