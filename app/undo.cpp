#include "app/undo.h"

namespace kadotag {
namespace {

ReversalProposal ProposalOf(const Reversal& reversal, int position, int count) {
  ReversalProposal proposal;
  proposal.folder = reversal.rename.folder;
  proposal.new_name = reversal.rename.new_name;
  proposal.old_name = reversal.rename.old_name;
  proposal.renamed_to = reversal.renamed_to;
  proposal.position = position;
  proposal.count = count;
  return proposal;
}

// Shows the read journal's damage; false when nothing of it could be read.
bool Readable(const LastBatch& batch, FrontEnd& front_end) {
  if (batch.problem) front_end.ShowJournalProblem(*batch.problem);
  return !batch.unreadable();
}

// Takes the rename back; nothing when its record can't be written and the
// user, asked, stops the undo.
std::optional<ReversalOutcome> TakeBack(const Reversal& reversal,
                                        FrontEnd& front_end,
                                        RenameJournal& journal) {
  ReversalOutcome done = journal.Reverse(reversal);
  if (!done.journal) return done;
  if (!GoOnWithout(done.journal, front_end)) return std::nullopt;
  return journal.Reverse(reversal);
}

// The batch's renames in one list, each with what taking it back would do
// or why it can't be; then those chosen (with choose false: all that can
// be) taken back.
Outcome UndoListed(const LastBatch& batch, ReversalList& list,
                   FrontEnd& front_end, RenameJournal& journal, bool choose) {
  const std::vector<Reversal>& reversals = batch.reversals;
  const int count = static_cast<int>(reversals.size());
  UndoSummary summary;
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < reversals.size(); ++i) {
    const Reversal& reversal = reversals[i];
    list.ShowReversal(i, ProposalOf(reversal, static_cast<int>(i) + 1, count),
                      reversal.problem);
    if (reversal.problem != ReversalProblem::kNone) {
      ++summary.failed;
    } else if (!choose) {
      chosen.push_back(i);
    }
  }
  if (choose) chosen = list.ChooseReversals();
  for (const std::size_t index : chosen) {
    if (index >= reversals.size() ||
        reversals[index].problem != ReversalProblem::kNone) {
      continue;
    }
    const std::optional<ReversalOutcome> done =
        TakeBack(reversals[index], front_end, journal);
    if (!done) break;
    ReversalProposal proposal =
        ProposalOf(reversals[index], static_cast<int>(index) + 1, count);
    proposal.reason = done->reason;
    ++(done->problem == ReversalProblem::kNone ? summary.taken_back
                                               : summary.failed);
    list.ShowReversalOutcome(index, proposal, done->problem);
  }
  journal.EndBatch();
  summary.left = count - summary.taken_back - summary.failed;
  list.FinishUndo(summary);
  return summary.failed > 0 ? Outcome::kFileFailed : Outcome::kNoFailure;
}

// Each rename offered on its own (with way kYes, taken back without a
// question); those that can't be taken back are warned about. Ends with the
// count of each.
Outcome UndoAsked(const LastBatch& batch, FrontEnd& front_end,
                  RenameJournal& journal, BatchWay way) {
  const int count = static_cast<int>(batch.reversals.size());
  UndoSummary summary;
  int position = 0;
  for (const Reversal& reversal : batch.reversals) {
    ReversalProposal proposal = ProposalOf(reversal, ++position, count);
    if (reversal.problem != ReversalProblem::kNone) {
      front_end.WarnReversal(proposal, reversal.problem);
      ++summary.failed;
      continue;
    }
    const Answer answer =
        way == BatchWay::kYes ? Answer::kYes : front_end.AskReversal(proposal);
    if (answer == Answer::kCancel) {
      front_end.ShowStopped();
      break;
    }
    if (answer != Answer::kYes) continue;
    const std::optional<ReversalOutcome> done =
        TakeBack(reversal, front_end, journal);
    if (!done) {
      front_end.ShowStopped();
      break;
    }
    if (done->problem != ReversalProblem::kNone) {
      proposal.reason = done->reason;
      front_end.WarnReversal(proposal, done->problem);
      ++summary.failed;
    } else {
      ++summary.taken_back;
    }
  }
  journal.EndBatch();
  summary.left = count - summary.taken_back - summary.failed;
  front_end.ShowUndoSummary(summary);
  return summary.failed > 0 ? Outcome::kFileFailed : Outcome::kNoFailure;
}

}  // namespace

Outcome UndoLastBatch(FrontEnd& front_end, RenameJournal& journal,
                      BatchWay way) {
  const LastBatch last = journal.ReadBatch();
  if (!Readable(last, front_end)) return Outcome::kFileFailed;
  if (last.reversals.empty()) {
    front_end.ShowNothingToUndo();
    return Outcome::kNoFailure;
  }
  if (const std::unique_ptr<ReversalList> list =
          front_end.StartReversalList(way)) {
    return UndoListed(last, *list, front_end, journal, way != BatchWay::kYes);
  }
  return UndoAsked(last, front_end, journal, way);
}

Outcome UndoBatch(const std::string& batch, ReversalList& list,
                  FrontEnd& front_end, RenameJournal& journal) {
  const LastBatch read = journal.ReadBatch(batch);
  if (!Readable(read, front_end)) {
    list.FinishUndo({});
    return Outcome::kFileFailed;
  }
  if (read.reversals.empty()) front_end.ShowNothingToUndo();
  return UndoListed(read, list, front_end, journal, false);
}

}  // namespace kadotag
