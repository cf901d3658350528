// What taking back a recorded batch asks of the user and tells them. Only
// programs that keep a record of their renames ask these; the defaults suit
// a front end that can't.
#pragma once

#include <string>
#include <string_view>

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
  int position = 0;
  int count = 0;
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
  virtual void ShowJournalProblem(const std::string& /*reason*/) {}
  // The record holds no batch to take back.
  virtual void ShowNothingToUndo() {}
};

}  // namespace kadotag
