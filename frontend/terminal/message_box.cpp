// The message box as a terminal dialog: the box on standard output, the
// answers one line each from standard input; other reports on standard
// error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/fill_in.h"
#include "platform/linux/missing_path.h"
#include "platform/platform.h"

namespace kadotag::platform {
namespace {

const char* IconTag(unsigned style) {
  switch (style & 0xF0) {
    case kMbIconError:
      return "[error] ";
    case kMbIconQuestion:
      return "[question] ";
    case kMbIconWarning:
      return "[warning] ";
    case kMbIconInformation:
      return "[information] ";
    default:
      return "";
  }
}

// Longer answers are cut here and the rest of their line dropped, so an
// endless line costs no more than this.
constexpr std::size_t kMaxAnswer = 4096;

// One line of standard input without its line end; false at end of input or
// on a read error.
bool ReadAnswer(std::string& line) {
  line.clear();
  bool read_any = false;
  for (int c; (c = std::getchar()) != EOF;) {
    read_any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxAnswer) line += static_cast<char>(c);
  }
  return read_any && !std::ferror(stdin);
}

int AskYesNoCancel(unsigned style) {
  const int default_id = (style & kMbDefButton2) ? kIdNo : kIdYes;
  for (std::string answer;;) {
    std::fputs(FillIn(Translate("(y)es / (n)o / (c)ancel [%s]: "),
                      {default_id == kIdNo ? "n" : "y"})
                   .c_str(),
               stdout);
    // Nobody sees the question any more (the reader went away): no answer.
    if (std::fflush(stdout) != 0) return 0;
    if (!ReadAnswer(answer)) {
      std::fputs("\n", stdout);
      return 0;
    }
    if (answer.empty() || answer == "\r") return default_id;
    switch (answer[0]) {
      case 'y':
      case 'Y':
        return kIdYes;
      case 'n':
      case 'N':
        return kIdNo;
      case 'c':
      case 'C':
        return kIdCancel;
      default:
        break;
    }
  }
}

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption,
                   unsigned style) {
  std::string box = IconTag(style);
  box += caption;
  box += "\n";
  box += text;
  box += "\n";
  std::fwrite(box.data(), 1, box.size(), stdout);
  if ((style & 0xF) == kMbYesNoCancel) {
    const int answer = AskYesNoCancel(style);
    // Goes out with the next box or at exit: one write per question, which
    // counts in a batch of many thousand files.
    std::fputs("\n", stdout);
    return answer;
  }
  std::fputs("\n", stdout);
  std::fflush(stdout);
  return kIdOk;
}

void ReportMissingPath(const std::string& path) {
  const std::string line =
      FillIn("%s: %s: %s\n", {program_invocation_short_name, ForDisplay(path),
                              MissingPathReason(path)});
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace kadotag::platform
