// A record of the renames a batch does, kept where the system has a place
// for it, so the last batch can be taken back. Programs that keep no record
// hand the batch none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "rename/journal_problem.h"
#include "rename/reversal_questions.h"

namespace kadotag {

// One rename as the record holds it.
struct RecordedRename {
  std::string folder;    // ends in the delimiter
  std::string old_name;  // the name it took away
  std::string new_name;  // the name the rename gave
  // The file's identity as the system told it when it was renamed.
  uint64_t device = 0;
  uint64_t inode = 0;
  // When the file was made, in nanoseconds, where the file system tells:
  // an inode number freed and given to a new file doesn't make it the same.
  int64_t born = 0;
};

// One recorded rename, to be taken back, as the disk shows it now.
struct Reversal {
  RecordedRename rename;
  ReversalProblem problem = ReversalProblem::kNone;
  std::string renamed_to;  // for kRenamedAgain: the name it bears now
};

// How taking one rename back went: kNone, or why not, with the system's
// reason for kFailed where it gave one.
struct ReversalOutcome {
  ReversalProblem problem = ReversalProblem::kNone;
  std::error_code reason;
  std::optional<JournalProblem> journal;
};

// A batch to take back.
struct LastBatch {
  // Set when the record can't be read at all (then nothing else is), or
  // when lines of it were damaged and passed over.
  std::optional<JournalProblem> problem;
  bool unreadable() const {
    return problem && problem->kind != JournalProblem::Kind::kDamaged;
  }
  // The batch's renames, newest first; one that was never done is left
  // out.
  std::vector<Reversal> reversals;
};

class RenameJournal {
 public:
  virtual ~RenameJournal() = default;

  // The intent, before the rename of file to the full path to; then its
  // outcome. When the intent can't be recorded, why: once, as the rest of
  // the batch goes without the record (or stops).
  virtual std::optional<JournalProblem> Intent(const platform::PinnedFile& file,
                                               const std::string& to) = 0;
  virtual void Outcome(bool renamed) = 0;
  // The batch is over: what was recorded is made to last. The batch's id
  // when it was recorded, for ReadBatch; empty when it could not be.
  virtual std::string EndBatch() = 0;

  // The batch an undo takes back, checked against the disk: the one of id,
  // or with no id the newest that renamed anything and was not taken back
  // yet. The undo that follows is recorded as a batch of its own, which
  // takes this one back.
  virtual LastBatch ReadBatch(const std::string& id = {}) = 0;
  // Takes one rename of that batch back, recorded like any rename, unless
  // the disk has changed since it was checked: then the problem found. When
  // its intent can't be recorded, nothing is done and journal tells why.
  virtual ReversalOutcome Reverse(const Reversal& reversal) = 0;
};

// The journal of a program that keeps none: its renames can't be taken
// back.
inline constexpr RenameJournal* kNoJournal = nullptr;

// Before a rename of file to the full path to: true when it may go on, its
// intent recorded, or the user going on without the record when it can't
// be; there is no record to write without journal.
bool RecordIntent(RenameJournal* journal, FileQuestions& questions,
                  const platform::PinnedFile& file, const std::string& to);
// When the record can't be written: true when the user goes on without it.
bool GoOnWithout(const std::optional<JournalProblem>& problem,
                 FileQuestions& questions);

}  // namespace kadotag
