// The ways of the programs of this system: whether they read options and
// tell their outcome in the exit status, their help, the user's codec
// table, the usage texts.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <optional>
#include <string>

namespace kadotag::platform {

// Whether arguments that start with '-' are options; else every argument
// is a path.
bool ReadsOptions();

// Whether the exit status tells how the run ended; else it is 0 on every
// path.
bool ExitStatusTellsOutcome();

// The name the program was started by, as its own messages name it.
std::string ProgramName();

// The help of a program that reads options, in the user's language:
// without_arguments, way_help and exit_status_two are the program's own
// lines; table_path is the codec table in use.
std::string HelpText(const std::string& program,
                     const std::string& without_arguments,
                     const std::string& way_help, const std::string& table_path,
                     const std::string& exit_status_two);

// The user's own codec table, read instead of the one beside the program
// when it exists; nothing where the system has no place for one.
std::optional<std::string> UserCodecTablePath();

// The lines of the about box that tell how to use the program, naming the
// codec table in use.
std::string UsageText(const std::string& table_path);

}  // namespace kadotag::platform
