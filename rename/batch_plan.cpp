/*
 * Turns probed files into rows that either can be renamed or carry the problem that bars it, and
 * later renames them one at a time. Add makes a row's names, checks them and enters the new path
 * in targets_, where a clash with an earlier row marks both. Listed and Rename take a row by its
 * index, which stays good because rows are only appended. New names are remade from path and facts
 * when needed, with one row's names kept in naming_.
 */
#include "rename/batch_plan.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "rename/journaled_rename.h"
#include "rename/proposal.h"

namespace kadotag {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

BatchPlan::BatchPlan(const PathSyntax& syntax, const CodecTable& table)
    : syntax_(syntax), table_(table) {}

// Leaves naming_ alone, since a probe may call this while another thread lists rows.
std::string BatchPlan::NewName(std::string_view path,
                               const platform::VideoFacts& facts) const {
  return NameFile(syntax_, table_, path, facts).new_name;
}

std::string BatchPlan::Target(const PlannedFile& row) const {
  return TargetPath(syntax_, row.path(), NewName(row.path(), row.facts));
}

void BatchPlan::KeepNames(std::size_t index, FileNaming naming) const {
  named_row_ = index;
  naming_ = std::move(naming);
}

// The row must be pinned. The first match wins, so a file already tagged is not looked up on disk.
RowProblem BatchPlan::Problem(const PlannedFile& row,
                              const FileNaming& naming) const {
  const std::string_view base =
      BaseName(syntax_, FileNamePart(syntax_, row.path()));
  if (EndsWith(base, NameTagOf(row.facts, naming.codec_name))) {
    return RowProblem::kAlreadyTagged;
  }
  const auto limit = platform::NameLengthLimit(*row.pin);
  if (limit && naming.new_name.size() > *limit) {
    return RowProblem::kNameTooLong;
  }
  return platform::NameTaken(*row.pin, naming.new_name) ? RowProblem::kNameTaken
                                                        : RowProblem::kNone;
}

std::vector<std::size_t> BatchPlan::Add(platform::ProbedFile file) {
  const std::size_t index = rows_.size();
  PlannedFile row;
  std::vector<std::size_t> changed{index};
  if (!file.pinned || !file.facts) {
    row.unpinned_path = std::move(file.path);
    row.problem = RowProblem::kCannotOpen;
    if (!file.facts) row.reason = file.facts.error();
    rows_.push_back(std::move(row));
    return changed;
  }
  // The pin goes in first: row.path() reads from it below.
  row.pin = std::move(file.pinned);
  row.facts = std::move(*file.facts);
  FileNaming naming = NameFile(syntax_, table_, row.path(), row.facts);
  row.problem = Problem(row, naming);
  if (row.problem == RowProblem::kNone) {
    const std::string target = TargetPath(syntax_, row.path(), naming.new_name);
    // Different paths can share a hash, so the earlier row's path is made again and compared in
    // full. A row barred by Problem never gets here and claims no name.
    const std::optional<uint32_t> same = targets_.FindOrAdd(
        std::hash<std::string>()(target), static_cast<uint32_t>(index),
        [&](uint32_t other) { return Target(rows_[other]) == target; });
    // With rows 0, 1 and 2 all leading to one path, adding 1 returns {1, 0}; adding 2 finds row 0
    // already marked and returns {2}.
    if (same) {
      row.problem = RowProblem::kSameName;
      PlannedFile& other = rows_[*same];
      if (other.problem == RowProblem::kNone) {
        other.problem = RowProblem::kSameName;
        changed.push_back(*same);
      }
    }
  }
  rows_.push_back(std::move(row));
  KeepNames(index, std::move(naming));
  return changed;
}

ListedFile BatchPlan::Listed(std::size_t index, int count) const {
  const PlannedFile& row = rows_[index];
  if (row.pin && named_row_ != index) {
    KeepNames(index, NameFile(syntax_, table_, row.path(), row.facts));
  }
  ListedFile listed;
  listed.proposal =
      ProposalOf(row.path(), row.facts, row.pin ? naming_ : unnamed_,
                 static_cast<int>(index) + 1, count);
  listed.problem = row.problem;
  listed.reason = row.reason;
  return listed;
}

std::optional<RenameOutcome> BatchPlan::Rename(std::size_t index,
                                               RenameJournal* journal,
                                               FileQuestions& questions) const {
  const PlannedFile& row = rows_[index];
  RenameOutcome outcome;
  if (row.problem != RowProblem::kNone || !row.pin) return outcome;
  // Two layers: an empty optional stops the batch, while an error inside it is this file's failure
  // alone.
  const auto renamed =
      JournaledRename(journal, questions, *row.pin, Target(row));
  if (!renamed) return std::nullopt;
  outcome.renamed = static_cast<bool>(*renamed);
  if (!*renamed) outcome.reason = renamed->error();
  return outcome;
}

}  // namespace kadotag
