/*
 * Turns the batch's calls into lines of one shared list, in the order they come, for a test to
 * compare as plain strings. Paths pass through Relative first, so the lines don't depend on where
 * the test's folder lies.
 */
#include "tests/support/fake_front_end.h"

#include <algorithm>

namespace kadotag {

bool ScriptedSearch::FolderSearched(std::size_t) {
  // From 2, the first folder leaves 1 and the search goes on; the second reaches 0 and cancels it.
  if (left_ > 0 && --left_ == 0) cancelled_ = true;
  return !cancelled_;
}

std::string FakeFrontEnd::Relative(std::string_view path) const {
  std::string relative(path);
  // The extra one takes the separator after root; a path that doesn't start with root stays whole.
  if (relative.rfind(root_, 0) == 0) relative.erase(0, root_.size() + 1);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return relative;
}

Answer FakeFrontEnd::Ask(const Proposal& p) {
  events.push_back("ask " + Relative(p.path) + " " +
                   std::to_string(p.position) + "/" + std::to_string(p.count) +
                   " " + std::to_string(p.width) + "x" +
                   std::to_string(p.height) + " " + std::string(p.fourcc) +
                   " " + std::string(p.new_name));
  // The index stays at the end once answers run out, so after_answers serves every further
  // question.
  if (next_answer_ == answers.size()) return after_answers;
  return answers[next_answer_++];
}

void FakeFrontEnd::Warn(const std::string& path, FileProblem problem,
                        std::error_code) {
  // Any problem but kCannotOpen is written as a failed rename.
  events.push_back((problem == FileProblem::kCannotOpen ? "cannot-open "
                                                        : "cannot-rename ") +
                   Relative(path));
}

void FakeFrontEnd::ShowCodecTableError(const std::vector<std::string>& places,
                                       std::error_code) {
  std::string event = "codec-table-error";
  for (const std::string& place : places) event += " " + Relative(place);
  events.push_back(event);
}

void FakeFrontEnd::ShowSummary(const BatchSummary& summary) {
  events.push_back("summary " + std::to_string(summary.renamed) + "/" +
                   std::to_string(summary.skipped) + "/" +
                   std::to_string(summary.failed));
}

}  // namespace kadotag
