// The message box as a terminal dialog: the box on standard output, the
// answers one line each from standard input; other reports on standard
// error.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/fill_in.h"
#include "frontend/linux/reasons.h"
#include "frontend/terminal/terminal_front_end.h"
#include "platform/text.h"

namespace kadotag::frontend {
namespace {

const char* KindTag(BoxKind kind) {
  switch (kind) {
    case BoxKind::kError:
      return "[error] ";
    case BoxKind::kQuestion:
      return "[question] ";
    case BoxKind::kWarning:
      return "[warning] ";
    case BoxKind::kInformation:
      return "[information] ";
  }
  return "";
}

// Longer answers are cut here and the rest of their line dropped, so an
// endless line costs no more than this.
constexpr std::size_t kMaxAnswer = 4096;
// Input that holds no answer in this much (a device of endless bytes, say)
// holds none at all: it counts as ended.
constexpr std::size_t kMaxLineBytes = 1 << 20;
constexpr int kMaxWrongAnswers = 1000;

// One line of standard input without its line end; false at end of input,
// on a read error, or past kMaxLineBytes without a line end (then endless is
// set).
bool ReadAnswer(std::string& line, bool& endless) {
  line.clear();
  bool read_any = false;
  std::size_t bytes = 0;
  for (int c; (c = std::getchar()) != EOF;) {
    read_any = true;
    if (c == '\n') return true;
    if (++bytes > kMaxLineBytes) {
      endless = true;
      return false;
    }
    if (line.size() < kMaxAnswer) line += static_cast<char>(c);
  }
  return read_any && !std::ferror(stdin);
}

// No is the default; a question nobody can answer any more is answered No.
// input_over is set once the input can hold no more answers.
Answer AskYesNoCancel(bool& input_over) {
  for (int wrong = 0;; ++wrong) {
    std::fputs(
        FillIn(platform::Translate("(y)es / (n)o / (c)ancel [%s]: "), {"n"})
            .c_str(),
        stdout);
    // Nobody sees the question any more (the reader went away).
    if (std::fflush(stdout) != 0) return Answer::kNo;
    std::string answer;
    if (wrong == kMaxWrongAnswers) input_over = true;
    if (input_over || !ReadAnswer(answer, input_over)) {
      std::fputs("\n", stdout);
      return Answer::kNo;
    }
    if (answer.empty() || answer == "\r") return Answer::kNo;
    switch (answer[0]) {
      case 'y':
      case 'Y':
        return Answer::kYes;
      case 'n':
      case 'N':
        return Answer::kNo;
      case 'c':
      case 'C':
        return Answer::kCancel;
      default:
        break;
    }
  }
}

}  // namespace

// A reader of the output that goes away must fail the boxes, not kill the
// program in the middle of a rename.
TerminalFrontEnd::TerminalFrontEnd() { std::signal(SIGPIPE, SIG_IGN); }

HelpLines TerminalFrontEnd::Help() const {
  return {platform::Translate(
              "With no argument, shows the version and how to use it.\n"),
          platform::Translate(
              "  2  usage error, missing or unreadable codec table\n"),
          WayBit(BatchWay::kDryRun) | WayBit(BatchWay::kYes),
          platform::Translate(
              "  -n, --dry-run  list each file with its new name, or why it "
              "can't be\n"
              "                 renamed, one line a file; rename nothing\n"
              "  -y, --yes      rename every file that can be renamed, without "
              "asking\n")};
}

std::string TerminalBoxText(BoxKind kind, const std::string& text,
                            const std::string& caption) {
  std::string box = KindTag(kind);
  box += caption;
  box += "\n";
  box += text;
  box += "\n";
  // A question's prompt follows; any other box ends with a blank line.
  if (kind != BoxKind::kQuestion) box += "\n";
  return box;
}

Answer TerminalFrontEnd::ShowBox(BoxKind kind, const std::string& text,
                                 const std::string& caption) {
  const std::string box = TerminalBoxText(kind, text, caption);
  std::fwrite(box.data(), 1, box.size(), stdout);
  if (kind == BoxKind::kQuestion) {
    const Answer answer = AskYesNoCancel(input_over_);
    // Goes out with the next box or at exit: one write per question, which
    // counts in a batch of many thousand files.
    std::fputs("\n", stdout);
    return answer;
  }
  std::fflush(stdout);
  return Answer::kNo;
}

std::string TerminalFrontEnd::RenameFailureText(std::error_code reason) const {
  return RenameFailureReason(reason);
}

std::string MissingPathLine(const std::string& program, const std::string& path,
                            std::error_code reason) {
  return FillIn("%s: %s: %s\n", {program, platform::ForDisplay(path),
                                 MissingPathReason(reason)});
}

void TerminalFrontEnd::ReportMissingPath(const std::string& path,
                                         std::error_code reason) {
  const std::string line =
      MissingPathLine(program_invocation_short_name, path, reason);
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace kadotag::frontend
