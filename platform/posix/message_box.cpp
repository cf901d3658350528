// The message box as a terminal dialog: the box on standard output, the
// answers one line each from standard input; other reports on standard
// error.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fill_in.h"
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

// One line of standard input without its line end; false at end of input or
// on a read error.
bool ReadAnswer(std::string& line) {
  line.clear();
  for (int c; (c = std::getchar()) != EOF;) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return !line.empty() && !std::ferror(stdin);
}

int AskYesNoCancel(unsigned style) {
  const int default_id = (style & kMbDefButton2) ? kIdNo : kIdYes;
  for (std::string answer;;) {
    std::fputs(FillIn(Translate("(y)es / (n)o / (c)ancel [%s]: "),
                      {default_id == kIdNo ? "n" : "y"})
                   .c_str(),
               stdout);
    std::fflush(stdout);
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
  // The system's reason where it has one of its own (a folder on the way
  // that can't be searched, say); a path that the lookup found but that
  // names nothing here (a relative one without a current folder) is missing.
  struct stat st;
  const bool other_reason =
      ::lstat(path.c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR;
  const std::string reason = other_reason
                                 ? std::strerror(errno)
                                 : Translate("No such file or directory");
  const std::string line =
      FillIn("%s: %s: %s\n",
             {program_invocation_short_name, ForDisplay(path), reason});
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace kadotag::platform
