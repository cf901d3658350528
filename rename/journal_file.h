// The rename journal kept in a file of the system's: what each batch
// renamed, and what an undo reads back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/journal_store.h"
#include "rename/journal_format.h"
#include "rename/rename_journal.h"

namespace kadotag {

class JournalFile final : public RenameJournal {
 public:
  explicit JournalFile(platform::JournalStore& store);

  std::optional<JournalProblem> Intent(const platform::PinnedFile& file,
                                       const std::string& to) override;
  void Outcome(bool renamed) override;
  std::string EndBatch() override;
  LastBatch ReadBatch(const std::string& id) override;
  ReversalOutcome Reverse(const Reversal& reversal) override;

 private:
  enum class State { kClosed, kOpen, kWithout };

  // Opens and holds the journal for appending, and begins the batch in it.
  std::optional<JournalProblem> Open();
  std::optional<JournalProblem> Append(const std::string& line);
  void Close();
  // Past its size limit, rewrites the journal with its newest batches.
  void Compact();

  platform::JournalStore& store_;
  State state_ = State::kClosed;
  JournalBatch batch_;  // id, time and target; entries stay on disk
  uint64_t sequence_ = 0;
};

}  // namespace kadotag
