#include "app/undo.h"

namespace kadotag {

Outcome UndoLastBatch(FrontEnd& front_end, RenameJournal& journal,
                      BatchWay way) {
  const LastBatch last = journal.ReadLastBatch();
  if (!last.problem.empty()) front_end.ShowJournalProblem(last.problem);
  if (last.unreadable) return Outcome::kFileFailed;
  if (last.reversals.empty()) {
    front_end.ShowNothingToUndo();
    return Outcome::kDone;
  }

  Outcome outcome = Outcome::kDone;
  const int count = static_cast<int>(last.reversals.size());
  int position = 0;
  for (const Reversal& reversal : last.reversals) {
    ReversalProposal proposal;
    proposal.folder = reversal.folder;
    proposal.new_name = reversal.new_name;
    proposal.old_name = reversal.old_name;
    proposal.renamed_to = reversal.renamed_to;
    proposal.position = ++position;
    proposal.count = count;
    if (reversal.problem != ReversalProblem::kNone) {
      front_end.WarnReversal(proposal, reversal.problem);
      outcome = Outcome::kFileFailed;
      continue;
    }
    const Answer answer =
        way == BatchWay::kYes ? Answer::kYes : front_end.AskReversal(proposal);
    if (answer == Answer::kCancel) {
      front_end.ShowStopped();
      break;
    }
    if (answer != Answer::kYes) continue;
    if (auto problem = journal.ProblemOnce();
        problem && front_end.AskGoOnWithoutJournal(*problem) != Answer::kYes) {
      front_end.ShowStopped();
      break;
    }
    const ReversalProblem problem = journal.Reverse(reversal);
    if (problem != ReversalProblem::kNone) {
      front_end.WarnReversal(proposal, problem);
      outcome = Outcome::kFileFailed;
    }
  }
  journal.EndBatch();
  return outcome;
}

}  // namespace kadotag
