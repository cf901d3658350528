// What taking back a recorded batch asks of the user and tells them. Only
// programs that keep a record of their renames ask these; the defaults suit
// a front end that can't.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "rename/file_questions.h"

namespace kadotag {

// Why a recorded rename can't be taken back, or nothing when it can.
enum class ReversalProblem {
  kNone,
  kNeverRenamed,  // the batch ended before the rename; the file kept its name
  kGone,          // nothing bears the new name any more
  kRenamedAgain,  // the file now bears yet another name in its folder
  kReplaced,      // another file bears the new name
  kOldNameTaken,  // something else bears the old name meanwhile
  kFailed,        // the system refused the rename
};

// One recorded rename offered to be taken back. The bytes are the file's
// own.
struct ReversalProposal {
  std::string_view folder;      // ends in the delimiter
  std::string_view new_name;    // the name the file was given
  std::string_view old_name;    // the name it goes back to
  std::string_view renamed_to;  // for kRenamedAgain: the name it bears now
  std::error_code reason;       // for kFailed: the system's, where it gave one
  int position = 0;
  int count = 0;
};

// The renames of an undo: taken back, left as they are (not chosen, or
// they can't be taken back), and failed.
struct UndoSummary {
  int taken_back = 0;
  int left = 0;
  int failed = 0;
};

// The whole undo at once: every rename shown with what it would do or why
// it can't be taken back, then those the user chose taken back.
class ReversalList {
 public:
  virtual ~ReversalList() = default;

  // Row index (from 0), newest rename first; problem kNone when it can be
  // taken back.
  virtual void ShowReversal(std::size_t index, const ReversalProposal& reversal,
                            ReversalProblem problem) = 0;
  // Every row has been shown: the rows to take back, in the list's order;
  // none to take back nothing.
  virtual std::vector<std::size_t> ChooseReversals() = 0;
  // How taking the row back went: kNone when it was.
  virtual void ShowReversalOutcome(std::size_t index,
                                   const ReversalProposal& reversal,
                                   ReversalProblem problem) = 0;
  virtual void FinishUndo(const UndoSummary& summary) = 0;
};

class ReversalQuestions {
 public:
  virtual ~ReversalQuestions() = default;

  // Yes takes the rename back, No leaves it, Cancel stops the undo.
  virtual Answer AskReversal(const ReversalProposal& /*reversal*/) {
    return Answer::kNo;
  }
  virtual void WarnReversal(const ReversalProposal& /*reversal*/,
                            ReversalProblem /*problem*/) {}
  // The record can't be read, or parts of it are damaged.
  virtual void ShowJournalProblem(const JournalProblem& /*problem*/) {}
  // The record holds no batch to take back.
  virtual void ShowNothingToUndo() {}
};

}  // namespace kadotag
