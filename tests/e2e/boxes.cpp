/*
 * Reduces the terminal program's output to short lines that a test can compare, and builds the
 * expected lines in the same form. Shown gathers the output into boxes at their "[kind] " headers
 * and has LineOf shorten each one, while Kinds takes its text line by line and has KindOf replace
 * the sentences it knows. Both recognise sentences by looking them up in the message catalogue, so
 * they depend on the process's locale and environment, which UseSandboxLanguage changes for the
 * whole test process. The builders must stay in step with LineOf and KindOf, down to spaces and
 * brackets.
 */
#include "tests/e2e/boxes.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <sstream>

#include "frontend/box_front_end.h"
#include "frontend/list_texts.h"
#include "frontend/terminal/terminal_front_end.h"
#include "platform/linux/video_read.h"
#include "platform/text.h"
#include "tests/e2e/sandbox.h"

namespace kadotag::e2e {
namespace {

// The sandbox's language, set before the first text is looked up: the
// texts follow the locale of the first look-up, the system's reasons too.
void UseSandboxLanguage() {
  // The initialiser runs at the first call only, so later calls leave the environment and the
  // locale alone.
  static const bool set = [] {
    ::setenv("LANGUAGE", "ja", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // The empty name makes setlocale read the environment, so this has to follow the setenv calls.
    std::setlocale(LC_ALL, "");
    return true;
  }();
  static_cast<void>(set);
}

// Whether a box's line is a reason the system words, or the reader's own
// for a video without a frame size.
bool IsReason(const std::string& line) {
  UseSandboxLanguage();
  if (line == platform::Translate("the video has no frame size")) return true;
  // Code 0 means success and is no reason, so the search starts at 1.
  for (int code = 1; code < 256; ++code) {
    if (line == std::generic_category().message(code)) return true;
  }
  return false;
}

bool IsPath(const std::string& line) { return !line.empty() && line[0] == '/'; }

// One box: its kind, caption and the lines of its text.
struct Box {
  std::string kind;
  std::string caption;
  std::vector<std::string> lines;
};

std::string LineOf(const Box& box) {
  std::string line = box.kind;
  if (box.kind == "question") {
    // The path, the information line and the new name, blank lines between;
    // the caption ends with "(position/count)".
    const auto open = box.caption.rfind('(');
    // For "Kadotag (1/2)" open is 8 and the size 13, so substr(9, 3) gives "1/2". The new name is
    // lines[4]: path, blank, information and blank come before it.
    line += " " + (box.lines.empty() ? "" : box.lines[0]) + " " +
            box.caption.substr(open + 1, box.caption.size() - open - 2) +
            " -> " + (box.lines.size() > 4 ? box.lines[4] : "");
  } else if (box.kind == "error") {
    for (const std::string& text : box.lines) {
      if (IsPath(text)) line += " " + text;
    }
  } else if (!box.lines.empty() && IsPath(box.lines[0])) {
    // The reason, if there is one, is the last line; this works because Shown has already dropped
    // the blank lines at the end.
    line += " " + box.lines[0];
    if (IsReason(box.lines.back())) line += " (" + box.lines.back() + ")";
  }
  return line + "\n";
}

// Each kind of row problem by the English its sentence is looked up by: the
// mapping is the test's own, the words the catalogue's.
const struct {
  RowProblem problem;
  const char* kind;
  const char* english;
} kRowProblems[] = {
    {RowProblem::kCannotOpen, "cannot open",
     "cannot be opened; it may not be a video file"},
    {RowProblem::kAlreadyTagged, "already tagged",
     "the name already ends with this tag"},
    {RowProblem::kNameTooLong, "too long",
     "the new name is too long for the folder"},
    {RowProblem::kNameTaken, "name taken", "the new name is already taken"},
    {RowProblem::kSameName, "same name",
     "another file would get the same name"},
};

constexpr char kProgram[] = "kadotag: ";

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first: without it the unsigned subtraction would wrap for a text shorter
  // than end.
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The summary's counts, where text is the summary with them in it.
std::string Summary(const std::string& text) {
  std::string pattern;
  std::string counts;
  // A whole run of digits becomes one "%s": "12 renamed, 4 skipped, 1 failed" gives the pattern
  // "%s renamed, %s skipped, %s failed" and the counts " 12 4 1".
  for (std::size_t i = 0; i < text.size();) {
    // The cast is needed because the bytes of Japanese text can be negative as char, which isdigit
    // does not accept.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      pattern += text[i++];
      continue;
    }
    pattern += "%s";
    counts += " ";
    while (i < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[i]))) {
      counts += text[i++];
    }
  }
  if (pattern != platform::Translate("%s renamed, %s skipped, %s failed")) {
    return {};
  }
  return "[summary" + counts + "]";
}

// One line as Kinds gives it.
std::string KindOf(const std::string& line) {
  for (const auto& row : kRowProblems) {
    const std::string said =
        std::string(": ") + platform::Translate(row.english);
    if (EndsWith(line, said)) {
      return line.substr(0, line.size() - said.size()) + ": [" + row.kind + "]";
    }
  }
  const std::string reasoned = platform::Translate("cannot be opened: %s");
  // Only the words before "%s" are fixed, so they mark where the sentence starts and what follows
  // them is taken as the reason.
  const std::string before_reason =
      ": " + reasoned.substr(0, reasoned.find("%s"));
  const std::size_t at = line.find(before_reason);
  // An empty reason does not count as this kind; the line then goes on to the checks below.
  if (at != std::string::npos && at + before_reason.size() < line.size()) {
    return line.substr(0, at) + ": [cannot open (" +
           line.substr(at + before_reason.size()) + ")]";
  }
  if (line.rfind(kProgram, 0) != 0) return line;
  const std::string missing =
      std::string(": ") + platform::Translate("No such file or directory");
  if (EndsWith(line, missing)) {
    return line.substr(0, line.size() - missing.size()) + ": [missing]";
  }
  // sizeof counts the terminating zero too, hence 10 - 1 = 9 characters to skip.
  const std::string summary = Summary(line.substr(sizeof kProgram - 1));
  return summary.empty() ? line : kProgram + summary;
}

}  // namespace

std::string Shown(const std::string& output) {
  std::vector<Box> boxes;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    bool starts = false;
    for (const char* kind : {"warning", "error", "question", "information"}) {
      const std::string tag = "[" + std::string(kind) + "] ";
      if (line.rfind(tag, 0) == 0) {
        boxes.push_back({kind, line.substr(tag.size()), {}});
        starts = true;
      }
    }
    // Lines before the first box belong to none, and an answered prompt is not part of the box's
    // text.
    if (starts || boxes.empty() || line.rfind(kQuestionPrompt, 0) == 0) {
      continue;
    }
    boxes.back().lines.push_back(line);
  }
  std::string shown;
  for (Box& box : boxes) {
    while (!box.lines.empty() && box.lines.back().empty()) {
      box.lines.pop_back();
    }
    shown += LineOf(box);
  }
  return shown;
}

std::string WarnedAbout(const std::string& path, std::error_code reason) {
  UseSandboxLanguage();
  std::string line = "warning " + path;
  // The program's own reasons as its front ends word them.
  if (reason) line += " (" + OpenReasonText(reason) + ")";
  return line + "\n";
}

std::string CodecTableError(const std::vector<std::string>& places) {
  std::string line = "error";
  for (const std::string& place : places) line += " " + place;
  return line + "\n";
}

std::string Asked(const std::string& path, int position, int count,
                  const std::string& new_name) {
  return "question " + path + " " + std::to_string(position) + "/" +
         std::to_string(count) + " -> " + new_name + "\n";
}

// The report's text does not begin with a path, so LineOf leaves nothing but the kind.
std::string Stopped() { return "warning\n"; }

std::string Kinds(const std::string& lines) {
  UseSandboxLanguage();
  std::string kinds;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    kinds += KindOf(lines.substr(start, end - start));
    // A newline is added only where the input had one, so a last line without it stays that way.
    if (end < lines.size()) kinds += '\n';
    start = end + 1;
  }
  return kinds;
}

std::string MissingPath(const std::string& path) {
  return kProgram + path + ": [missing]\n";
}

std::string RowProblemLine(RowProblem problem, std::error_code reason) {
  UseSandboxLanguage();
  for (const auto& row : kRowProblems) {
    if (row.problem != problem) continue;
    std::string kind = std::string("[") + row.kind;
    if (reason) kind += " (" + reason.message() + ")";
    return kind + "]";
  }
  return {};
}

std::string SummaryLine(int renamed, int skipped, int failed) {
  return std::string(kProgram) + "[summary " + std::to_string(renamed) + " " +
         std::to_string(skipped) + " " + std::to_string(failed) + "]\n";
}

}  // namespace kadotag::e2e
