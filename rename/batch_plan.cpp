#include "rename/batch_plan.h"

#include <string_view>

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

void BatchPlan::Propose(PlannedFile& row) const {
  if (!row.pin || !row.facts_read) {
    row.problem = RowProblem::kCannotOpen;
    return;
  }
  row.codec_name =
      NameSafeCodecName(syntax_, LookUpCodecName(table_, row.facts.codec));
  row.new_name = NewFileName(
      syntax_, row.path, row.facts.width, row.facts.height, row.codec_name,
      row.facts.container == platform::VideoContainer::kAvi);

  const std::string_view base =
      BaseName(syntax_, FileNamePart(syntax_, row.path));
  const std::string tag =
      NameTag(row.facts.width, row.facts.height, row.codec_name);
  const auto limit = platform::NameLengthLimit(*row.pin);
  if (EndsWith(base, tag)) {
    row.problem = RowProblem::kAlreadyTagged;
  } else if (limit && row.new_name.size() > *limit) {
    row.problem = RowProblem::kNameTooLong;
  } else if (platform::NameTaken(*row.pin, row.new_name)) {
    row.problem = RowProblem::kNameTaken;
  }
}

std::vector<std::size_t> BatchPlan::Add(platform::ProbedFile file) {
  const std::size_t index = rows_.size();
  PlannedFile row;
  row.path = std::move(file.path);
  row.pin = std::move(file.pinned);
  row.facts_read = static_cast<bool>(file.facts);
  if (file.facts) row.facts = std::move(*file.facts);
  Propose(row);
  std::vector<std::size_t> changed{index};
  if (row.problem == RowProblem::kNone) {
    const auto [first, inserted] =
        targets_.emplace(TargetPath(syntax_, row.path, row.new_name), index);
    if (!inserted) {
      row.problem = RowProblem::kSameName;
      PlannedFile& other = rows_[first->second];
      if (other.problem == RowProblem::kNone) {
        other.problem = RowProblem::kSameName;
        changed.push_back(first->second);
      }
    }
  }
  rows_.push_back(std::move(row));
  return changed;
}

ListedFile BatchPlan::Listed(std::size_t index, int count) const {
  const PlannedFile& row = rows_[index];
  ListedFile listed;
  listed.proposal.path = row.path;
  listed.proposal.width = row.facts.width;
  listed.proposal.height = row.facts.height;
  listed.proposal.fourcc = row.facts.codec;
  listed.proposal.codec_name = row.codec_name;
  listed.proposal.new_name = row.new_name;
  listed.proposal.position = static_cast<int>(index) + 1;
  listed.proposal.count = count;
  listed.problem = row.problem;
  return listed;
}

RenameOutcome BatchPlan::Rename(std::size_t index,
                                RenameJournal* journal) const {
  const PlannedFile& row = rows_[index];
  RenameOutcome outcome;
  if (row.problem != RowProblem::kNone || !row.pin) return outcome;
  const std::string target = TargetPath(syntax_, row.path, row.new_name);
  if (journal) journal->Intent(*row.pin, target);
  const ErrorOr<Done> renamed = platform::RenameNoReplace(*row.pin, target);
  if (journal) journal->Outcome(static_cast<bool>(renamed));
  outcome.renamed = static_cast<bool>(renamed);
  outcome.reason = renamed.error();
  return outcome;
}

}  // namespace kadotag
