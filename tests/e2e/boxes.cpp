#include "tests/e2e/boxes.h"

#include <cstdlib>

#include "frontend/list_texts.h"
#include "frontend/terminal/terminal_front_end.h"
#include "tests/e2e/sandbox.h"

namespace kadotag::e2e {
namespace {

// The sandbox's language, set before the first text is looked up: the
// texts follow the locale of the first look-up.
void UseSandboxLanguage() {
  static const bool set = [] {
    ::setenv("LANGUAGE", "ja", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    return true;
  }();
  static_cast<void>(set);
}

const frontend::TerminalFrontEnd& FrontEnd() {
  UseSandboxLanguage();
  static const frontend::TerminalFrontEnd front_end;
  return front_end;
}

std::string Shown(const Box& box) {
  return frontend::TerminalBoxText(box.kind, box.text, box.caption);
}

}  // namespace

std::string Warning(FileProblem problem, const std::string& path,
                    std::error_code reason) {
  return Shown(FrontEnd().WarningBox(path, problem, reason));
}

std::string CodecTableError(TableProblem problem,
                            const std::vector<std::string>& places) {
  // Any reason but "nothing there" words the same unreadable table.
  const std::errc reason = problem == TableProblem::kMissing
                               ? std::errc::no_such_file_or_directory
                               : std::errc::io_error;
  return Shown(
      FrontEnd().CodecTableErrorBox(places, std::make_error_code(reason)));
}

std::string Question(const Proposal& proposal) {
  UseSandboxLanguage();
  return frontend::TerminalBoxText(BoxKind::kQuestion, QuestionText(proposal),
                                   QuestionCaption(proposal)) +
         kQuestionPrompt + "\n";
}

std::string MissingPath(const std::string& path) {
  UseSandboxLanguage();
  return frontend::MissingPathLine(
      "kadotag", path,
      std::make_error_code(std::errc::no_such_file_or_directory));
}

std::string Stopped() { return Shown(FrontEnd().StoppedBox()); }

std::string RowProblemLine(RowProblem problem, std::error_code reason) {
  UseSandboxLanguage();
  return RowProblemText(problem, reason);
}

std::string SummaryLine(int renamed, int skipped, int failed) {
  UseSandboxLanguage();
  return "kadotag: " + SummaryText({renamed, skipped, failed}) + "\n";
}

}  // namespace kadotag::e2e
