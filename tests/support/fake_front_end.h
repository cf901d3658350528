// The batch's front end for its tests: writes down what the batch asks and
// tells it, one short line each, and answers as the test sets it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/front_end.h"

namespace kadotag {

// A search that the user cancels once it has searched folders_before_cancel
// folders; 0 for never.
class ScriptedSearch : public SearchProgress {
 public:
  explicit ScriptedSearch(int folders_before_cancel = 0)
      : left_(folders_before_cancel) {}
  bool FolderSearched(std::size_t) override;
  void Finish() override {}
  bool cancelled() const override { return cancelled_; }

 private:
  int left_;
  bool cancelled_ = false;
};

class FakeFrontEnd : public FrontEnd {
 public:
  // Paths below root are written down relative to it, with "/".
  explicit FakeFrontEnd(std::string root) : root_(std::move(root)) {}

  // Lines such as "ask a.avi 1/2 64x48 XVID a(64x48 x).avi",
  // "cannot-open a.avi", "cannot-rename a.avi", "missing a.avi", "about",
  // "codec-table-error PLACE...", "stopped", "summary RENAMED/SKIPPED/FAILED",
  // "reversal".
  std::vector<std::string> events;

  // Said to the questions in turn; after_answers once they run out.
  std::vector<Answer> answers;
  Answer after_answers = Answer::kNo;
  Answer reversal_answer = Answer::kYes;
  Answer go_on_without_journal = Answer::kNo;
  int folders_before_cancel = 0;
  // The list of the batch for a way; nothing puts each file's question on
  // its own.
  std::function<std::unique_ptr<BatchList>(BatchWay)> start_list;
  std::optional<std::vector<std::string>> choose;

  std::string Relative(std::string_view path) const;

  Answer Ask(const Proposal& p) override;
  void Warn(const std::string& path, FileProblem problem,
            std::error_code) override;
  Answer AskGoOnWithoutJournal(const JournalProblem&) override {
    return go_on_without_journal;
  }
  Answer AskReversal(const ReversalProposal&) override {
    events.push_back("reversal");
    return reversal_answer;
  }
  void ShowAbout(const std::string&) override { events.push_back("about"); }
  void ShowCodecTableError(const std::vector<std::string>& places,
                           std::error_code) override;
  void ShowStopped() override { events.push_back("stopped"); }
  void ShowSummary(const BatchSummary& summary) override;
  void ReportMissingPath(const std::string& path, std::error_code) override {
    events.push_back("missing " + Relative(path));
  }
  std::unique_ptr<SearchProgress> StartSearch() override {
    return std::make_unique<ScriptedSearch>(folders_before_cancel);
  }
  std::unique_ptr<BatchList> StartList(BatchWay way,
                                       const std::string&) override {
    return start_list ? start_list(way) : nullptr;
  }
  std::optional<std::vector<std::string>> ChoosePaths(BatchWay) override {
    return choose;
  }

 private:
  std::string root_;
  std::size_t next_answer_ = 0;
};

}  // namespace kadotag
