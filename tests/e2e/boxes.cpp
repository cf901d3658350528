#include "tests/e2e/boxes.h"

#include <clocale>
#include <cstdlib>
#include <sstream>

#include "frontend/box_front_end.h"
#include "frontend/list_texts.h"
#include "frontend/terminal/terminal_front_end.h"
#include "platform/text.h"
#include "tests/e2e/sandbox.h"

namespace kadotag::e2e {
namespace {

// The sandbox's language, set before the first text is looked up: the
// texts follow the locale of the first look-up, the system's reasons too.
void UseSandboxLanguage() {
  static const bool set = [] {
    ::setenv("LANGUAGE", "ja", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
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
    line += " " + (box.lines.empty() ? "" : box.lines[0]) + " " +
            box.caption.substr(open + 1, box.caption.size() - open - 2) +
            " -> " + (box.lines.size() > 4 ? box.lines[4] : "");
  } else if (box.kind == "error") {
    for (const std::string& text : box.lines) {
      if (IsPath(text)) line += " " + text;
    }
  } else if (!box.lines.empty() && IsPath(box.lines[0])) {
    line += " " + box.lines[0];
    if (IsReason(box.lines.back())) line += " (" + box.lines.back() + ")";
  }
  return line + "\n";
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

std::string Stopped() { return "warning\n"; }

std::string MissingPath(const std::string& path) {
  UseSandboxLanguage();
  return frontend::MissingPathLine(
      "kadotag", path,
      std::make_error_code(std::errc::no_such_file_or_directory));
}

std::string RowProblemLine(RowProblem problem, std::error_code reason) {
  UseSandboxLanguage();
  return RowProblemText(problem, reason);
}

std::string SummaryLine(int renamed, int skipped, int failed) {
  UseSandboxLanguage();
  return "kadotag: " + SummaryText({renamed, skipped, failed}) + "\n";
}

}  // namespace kadotag::e2e
