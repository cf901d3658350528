#include "rename/batch_plan.h"

#include <algorithm>
#include <functional>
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

std::string BatchPlan::CodecName(const PlannedFile& row) const {
  return NameSafeCodecName(syntax_, LookUpCodecName(table_, row.facts.codec));
}

std::string BatchPlan::NewName(const PlannedFile& row) const {
  return NewFileName(syntax_, row.path(), row.facts.width, row.facts.height,
                     CodecName(row),
                     row.facts.container == platform::VideoContainer::kAvi);
}

std::string BatchPlan::Target(const PlannedFile& row) const {
  return TargetPath(syntax_, row.path(), NewName(row));
}

void BatchPlan::Propose(PlannedFile& row) const {
  if (!row.pin) {
    row.problem = RowProblem::kCannotOpen;
    return;
  }
  const std::string new_name = NewName(row);
  const std::string_view base =
      BaseName(syntax_, FileNamePart(syntax_, row.path()));
  const std::string tag =
      NameTag(row.facts.width, row.facts.height, CodecName(row));
  const auto limit = platform::NameLengthLimit(*row.pin);
  if (EndsWith(base, tag)) {
    row.problem = RowProblem::kAlreadyTagged;
  } else if (limit && new_name.size() > *limit) {
    row.problem = RowProblem::kNameTooLong;
  } else if (platform::NameTaken(*row.pin, new_name)) {
    row.problem = RowProblem::kNameTaken;
  }
}

std::vector<std::size_t> BatchPlan::Add(platform::ProbedFile file) {
  const std::size_t index = rows_.size();
  PlannedFile row;
  if (file.pinned && file.facts) {
    row.pin = std::move(file.pinned);
    row.facts = std::move(*file.facts);
  } else {
    row.unpinned_path = std::move(file.path);
  }
  Propose(row);
  std::vector<std::size_t> changed{index};
  if (row.problem == RowProblem::kNone) {
    const std::string target = Target(row);
    const std::size_t hash = std::hash<std::string>()(target);
    const auto [first, end] = targets_.equal_range(hash);
    const auto same = std::find_if(first, end, [&](const auto& entry) {
      return Target(rows_[entry.second]) == target;
    });
    if (same == end) {
      targets_.emplace(hash, static_cast<uint32_t>(index));
    } else {
      row.problem = RowProblem::kSameName;
      PlannedFile& other = rows_[same->second];
      if (other.problem == RowProblem::kNone) {
        other.problem = RowProblem::kSameName;
        changed.push_back(same->second);
      }
    }
  }
  rows_.push_back(std::move(row));
  return changed;
}

ListedFile BatchPlan::Listed(std::size_t index, int count) const {
  const PlannedFile& row = rows_[index];
  ListedFile listed;
  listed.proposal.path = row.path();
  listed.proposal.width = row.facts.width;
  listed.proposal.height = row.facts.height;
  listed.proposal.fourcc = row.facts.codec;
  if (row.pin) {
    listed_codec_name_ = CodecName(row);
    listed_new_name_ = NewName(row);
    listed.proposal.codec_name = listed_codec_name_;
    listed.proposal.new_name = listed_new_name_;
  }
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
  const std::string target = Target(row);
  if (journal) journal->Intent(*row.pin, target);
  const ErrorOr<Done> renamed = platform::RenameNoReplace(*row.pin, target);
  if (journal) journal->Outcome(static_cast<bool>(renamed));
  outcome.renamed = static_cast<bool>(renamed);
  outcome.reason = renamed.error();
  return outcome;
}

}  // namespace kadotag
