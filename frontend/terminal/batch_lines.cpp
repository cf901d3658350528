// The listed batch on the terminal: one line per file, for a dry run or for
// renaming every file that can be renamed without a question.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fill_in.h"
#include "frontend/linux/reasons.h"
#include "frontend/list_texts.h"
#include "frontend/terminal/terminal_front_end.h"
#include "platform/text.h"

namespace kadotag::frontend {
namespace {

void Print(std::FILE* stream, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stream);
}

// Lines of standard error come after what standard output has so far.
void PrintError(const std::string& line) {
  std::fflush(stdout);
  Print(stderr, std::string(program_invocation_short_name) + ": " + line);
}

class TerminalList : public BatchList {
 public:
  TerminalList(TerminalFrontEnd& front_end, bool rename)
      : front_end_(front_end), rename_(rename) {}

  std::unique_ptr<SearchProgress> StartSearch() override {
    return front_end_.StartSearch();
  }

  void NothingFound(const std::vector<std::string>& searched) override {
    PrintError(FillIn(platform::Translate("No video files were found in %s"),
                      {SearchedText(searched)}) +
               "\n");
  }

  // Rows are kept until the whole batch is known: a later file may bar an
  // earlier one's name.
  bool Show(std::size_t index, const ListedFile& file) override {
    // A row shown again has been barred by a later one: only its problem
    // changes.
    if (index < rows_.size()) {
      rows_[index].problem = file.problem;
      return true;
    }
    rows_.resize(index + 1, Row{texts_.size()});
    Row& row = rows_[index];
    texts_ += platform::ForDisplay(file.proposal.path);
    row.path_size = static_cast<uint32_t>(texts_.size() - row.at);
    texts_ += ": ";
    row.problem = file.problem;
    if (file.problem == RowProblem::kCannotOpen) {
      // Such a row is never shown again: its text is whole now, the
      // system's reason included.
      texts_ += RowProblemText(file.problem, file.reason);
    } else {
      texts_ += FactsText(file.proposal);
      texts_ += " -> ";
      texts_ += platform::ForDisplay(file.proposal.new_name);
    }
    row.size = static_cast<uint32_t>(texts_.size() - row.at);
    return true;
  }

  std::vector<std::size_t> Choose() override {
    std::vector<std::size_t> chosen;
    if (!rename_) {
      for (const Row& row : rows_) Print(stdout, Line(row));
      std::fflush(stdout);
      return chosen;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].problem == RowProblem::kNone) chosen.push_back(i);
    }
    return chosen;
  }

  void ShowOutcome(std::size_t index, const RenameOutcome& outcome) override {
    ReportProblemsBefore(index);
    const Row& row = rows_[index];
    if (outcome.renamed) {
      Print(stdout, Line(row));
    } else {
      PrintError(std::string(Text(row).substr(0, row.path_size)) + ": " +
                 platform::Translate("The file could not be renamed.") + " " +
                 platform::ForDisplay(RenameFailureReason(outcome.reason)) +
                 "\n");
    }
    reported_ = index + 1;
  }

  void Finish(const BatchSummary& summary) override {
    if (rename_) ReportProblemsBefore(rows_.size());
    if (summary.renamed + summary.skipped > 0) front_end_.ShowSummary(summary);
  }

 private:
  // The rows' texts are kept end to end in one string: a batch may hold
  // many.
  struct Row {
    // Where its text starts: the path, ": ", then the facts and new name
    // where the file was read.
    std::size_t at = 0;
    uint32_t size = 0;
    uint32_t path_size = 0;
    RowProblem problem = RowProblem::kNone;
  };

  std::string_view Text(const Row& row) const {
    return std::string_view(texts_).substr(row.at, row.size);
  }

  std::string Line(const Row& row) const {
    std::string line(Text(row));
    if (row.problem != RowProblem::kNone &&
        row.problem != RowProblem::kCannotOpen) {
      line += ": " + RowProblemText(row.problem, {});
    }
    return line + "\n";
  }

  // The rows that were never renamed, up to index, as errors.
  void ReportProblemsBefore(std::size_t index) {
    for (; reported_ < index; ++reported_) {
      if (rows_[reported_].problem != RowProblem::kNone) {
        PrintError(Line(rows_[reported_]));
      }
    }
  }

  TerminalFrontEnd& front_end_;
  bool rename_;
  std::vector<Row> rows_;
  std::string texts_;
  std::size_t reported_ = 0;
};

}  // namespace

std::unique_ptr<BatchList> TerminalFrontEnd::StartList(BatchWay way,
                                                       const std::string&) {
  if (way == BatchWay::kDryRun) {
    return std::make_unique<TerminalList>(*this, false);
  }
  if (way == BatchWay::kYes) {
    return std::make_unique<TerminalList>(*this, true);
  }
  return nullptr;
}

void TerminalFrontEnd::ShowSummary(const BatchSummary& summary) {
  PrintError(SummaryText(summary) + "\n");
}

void TerminalFrontEnd::ShowUndoSummary(const UndoSummary& summary) {
  PrintError(UndoSummaryText(summary) + "\n");
}

}  // namespace kadotag::frontend
