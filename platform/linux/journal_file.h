// The rename journal of the Linux programs: a file in the user's state
// folder that records every rename, and what --undo reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/linux/sync_on_signal.h"
#include "platform/linux/unique_fd.h"
#include "rename/journal_format.h"
#include "rename/rename_journal.h"

namespace kadotag::platform {

// $XDG_STATE_HOME/kadotag, else ~/.local/state/kadotag; nothing without
// an absolute folder to put it in.
std::optional<std::string> JournalFolder();

// A run holds the journal shared from its batch's first record to its end,
// so a rewrite, which holds it alone, never drops a batch still running nor
// a line written meanwhile.
class JournalFile final : public RenameJournal {
 public:
  // The journal in JournalFolder(). Made before the program starts any
  // thread: it takes the signals that end the program.
  JournalFile();
  ~JournalFile() override;

  std::optional<JournalProblem> Intent(const PinnedFile& file,
                                       const std::string& to) override;
  void Outcome(bool renamed) override;
  std::string EndBatch() override;
  LastBatch ReadBatch(const std::string& id) override;
  ReversalOutcome Reverse(const Reversal& reversal) override;

 private:
  enum class State { kClosed, kOpen, kWithout };

  // Opens and holds the journal for appending, the folder made where
  // needed, and begins the batch in it.
  std::optional<JournalProblem> Open();
  std::optional<JournalProblem> Append(const std::string& line);
  void Close();
  void Compact();

  std::optional<std::string> folder_;
  std::string path_;
  UniqueFd fd_;
  State state_ = State::kClosed;
  JournalBatch batch_;  // id, time and target; entries stay on disk
  uint64_t sequence_ = 0;
  SyncOnSignal sync_;
};

}  // namespace kadotag::platform
