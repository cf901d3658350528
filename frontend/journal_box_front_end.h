// The boxes of the programs that keep a record of their renames: the
// record's problems and the undo's questions, as message boxes.
#pragma once

#include <string>

#include "frontend/box_front_end.h"

namespace kadotag {

class JournalBoxFrontEnd : public BoxFrontEnd {
 public:
  std::string CannotOpenText(std::error_code reason) const override;
  Answer AskGoOnWithoutJournal(const JournalProblem& problem) override;
  Answer AskReversal(const ReversalProposal& reversal) override;
  void WarnReversal(const ReversalProposal& reversal,
                    ReversalProblem problem) override;
  void ShowJournalProblem(const JournalProblem& problem) override;
  void ShowNothingToUndo() override;
};

}  // namespace kadotag
