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

std::string BatchPlan::CodecName(const platform::VideoFacts& facts) const {
  return NameSafeCodecName(syntax_, LookUpCodecName(table_, facts.codec));
}

std::string BatchPlan::NewName(std::string_view path,
                               const platform::VideoFacts& facts,
                               std::string_view codec_name) const {
  return NewFileName(syntax_, path, facts.width, facts.height, codec_name,
                     facts.container == platform::VideoContainer::kAvi);
}

std::string BatchPlan::NewName(std::string_view path,
                               const platform::VideoFacts& facts) const {
  return NewName(path, facts, CodecName(facts));
}

std::string BatchPlan::Target(const PlannedFile& row) const {
  return TargetPath(syntax_, row.path(), NewName(row.path(), row.facts));
}

void BatchPlan::KeepNames(std::size_t index, std::string codec_name,
                          std::string new_name) const {
  named_row_ = index;
  named_codec_name_ = std::move(codec_name);
  named_new_name_ = std::move(new_name);
}

RowProblem BatchPlan::Problem(const PlannedFile& row,
                              std::string_view codec_name,
                              const std::string& new_name,
                              std::optional<bool> new_name_taken) const {
  const std::string_view base =
      BaseName(syntax_, FileNamePart(syntax_, row.path()));
  if (EndsWith(base, NameTag(row.facts.width, row.facts.height, codec_name))) {
    return RowProblem::kAlreadyTagged;
  }
  const auto limit = platform::NameLengthLimit(*row.pin);
  if (limit && new_name.size() > *limit) return RowProblem::kNameTooLong;
  // The probe may have looked already, while it held the folder.
  const bool taken = new_name_taken ? *new_name_taken
                                    : platform::NameTaken(*row.pin, new_name);
  return taken ? RowProblem::kNameTaken : RowProblem::kNone;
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
  row.pin = std::move(file.pinned);
  row.facts = std::move(*file.facts);
  std::string codec_name = CodecName(row.facts);
  // The probe, where it looked for the new name, made it already.
  std::string new_name = file.new_name_taken
                             ? std::move(file.new_name)
                             : NewName(row.path(), row.facts, codec_name);
  row.problem = Problem(row, codec_name, new_name, file.new_name_taken);
  if (row.problem == RowProblem::kNone) {
    const std::string target = TargetPath(syntax_, row.path(), new_name);
    const std::optional<uint32_t> same = targets_.FindOrAdd(
        std::hash<std::string>()(target), static_cast<uint32_t>(index),
        [&](uint32_t other) { return Target(rows_[other]) == target; });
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
  KeepNames(index, std::move(codec_name), std::move(new_name));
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
    if (named_row_ != index) {
      std::string codec_name = CodecName(row.facts);
      std::string new_name = NewName(row.path(), row.facts, codec_name);
      KeepNames(index, std::move(codec_name), std::move(new_name));
    }
    listed.proposal.codec_name = named_codec_name_;
    listed.proposal.new_name = named_new_name_;
  }
  listed.proposal.position = static_cast<int>(index) + 1;
  listed.proposal.count = count;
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
  const std::string target = Target(row);
  if (!RecordIntent(journal, questions, *row.pin, target)) return std::nullopt;
  const ErrorOr<Success> renamed = platform::RenameNoReplace(*row.pin, target);
  if (journal) journal->Outcome(static_cast<bool>(renamed));
  outcome.renamed = static_cast<bool>(renamed);
  outcome.reason = renamed.error();
  return outcome;
}

}  // namespace kadotag
