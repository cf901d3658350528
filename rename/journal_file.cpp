/*
 * Records renames in the journal as they happen and later finds and takes back a recorded batch.
 * An intent is written before its rename and an outcome after it; the first intent of a batch
 * opens the store, and ending the batch syncs, compacts and closes it. An undo reads the journal
 * back, checks each recorded rename against the disk, and then runs as a batch of its own through
 * the same intent and outcome calls. The state decides whether records are written at all, and the
 * batch and sequence number are shared by all of these steps.
 */
#include "rename/journal_file.h"

#include <chrono>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/kadotag_error.h"
#include "base/path_syntax.h"
#include "platform/lasting_identity.h"
#include "platform/process.h"

namespace kadotag {
namespace {

// Past this size the journal is rewritten with only its newest batches:
// those with a record in its last kKeptBytes, each kept whole.
constexpr uint64_t kMaxBytes = 1 << 20;
// Half the limit, so a rewrite normally leaves room to grow before the next one is due.
constexpr uint64_t kKeptBytes = 1 << 19;

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

JournalProblem Problem(JournalProblem::Kind kind, const std::string& path,
                       std::error_code error = {}) {
  JournalProblem problem;
  problem.kind = kind;
  problem.path = path;
  problem.error = error;
  return problem;
}

JournalProblem CannotWrite(const std::string& path, std::error_code error) {
  return Problem(error == KadotagError::kNotAJournal
                     ? JournalProblem::Kind::kForeign
                     : JournalProblem::Kind::kCannotWrite,
                 path, error);
}

// The record of a line of the journal, checked by reader.
std::optional<JournalRecord> Record(JournalReader& reader,
                                    const platform::JournalLine& line) {
  // Passed on as unfinished, so that the reader counts it as damaged without parsing it.
  if (!line.whole) return reader.Read({}, false);
  return reader.Read(line.text, line.finished);
}

platform::LastingIdentity IdentityOf(const RecordedRename& rename) {
  return {rename.device, rename.inode, rename.born};
}

// Whether path names the very file recorded.
bool Holds(const std::string& path, const RecordedRename& rename) {
  // The identity decides, not the name: another file that has since taken this path does not
  // match.
  const std::optional<platform::LastingIdentity> now =
      platform::RegularFileIdentity(path);
  return now && now->SameAs(IdentityOf(rename));
}

// The name the file bears now in its folder, if any.
std::optional<std::string> FindInFolder(const RecordedRename& rename) {
  // The names are only candidates, so each is checked against the recorded identity before it is
  // believed.
  for (std::string& name :
       platform::NamesThatMayHold(rename.folder, IdentityOf(rename))) {
    if (Holds(rename.folder + name, rename)) return std::move(name);
  }
  return std::nullopt;
}

// The recorded rename as the disk shows it now.
Reversal Check(const RecordedRename& rename) {
  Reversal reversal;
  reversal.rename = rename;
  const std::string at_new = rename.folder + rename.new_name;
  // The new name is tried first, as that is where a rename that can be taken back has its file.
  // The problem keeps its default only when the file is there and its old name is free.
  if (Holds(at_new, rename)) {
    if (platform::PathTaken(rename.folder + rename.old_name)) {
      reversal.problem = ReversalProblem::kOldNameTaken;
    }
    return reversal;
  }
  if (Holds(rename.folder + rename.old_name, rename)) {
    // The rename never happened (the batch was ended before it), or it was
    // taken back by hand: nothing to do.
    reversal.problem = ReversalProblem::kNeverRenamed;
  } else if (auto name = FindInFolder(rename)) {
    reversal.problem = ReversalProblem::kRenamedAgain;
    reversal.renamed_to = std::move(*name);
  } else if (platform::PathTaken(at_new)) {
    // The recorded file was not found in the folder, so whatever bears the new name now is
    // something else.
    reversal.problem = ReversalProblem::kReplaced;
  } else {
    reversal.problem = ReversalProblem::kGone;
  }
  return reversal;
}

}  // namespace

JournalFile::JournalFile(platform::JournalStore& store) : store_(store) {
  batch_.id = store_.NewBatchId();
  batch_.time = Now();
}

std::optional<JournalProblem> JournalFile::Open() {
  Close();
  // Tested before the folder is dereferenced below.
  if (!store_.folder()) return Problem(JournalProblem::Kind::kNoFolder, {});
  if (const std::error_code error = store_.MakeFolder()) {
    return CannotWrite(*store_.folder(), error);
  }
  if (const std::error_code error = store_.Open(kJournalHeader)) {
    return CannotWrite(store_.path(), error);
  }
  // The batch's first line also shows a full disk before any rename.
  if (auto problem = Append(BatchLine(batch_))) {
    Close();
    return problem;
  }
  return std::nullopt;
}

void JournalFile::Close() { store_.Close(); }

std::optional<JournalProblem> JournalFile::Append(const std::string& line) {
  if (const std::error_code error = store_.Append(line)) {
    return CannotWrite(store_.path(), error);
  }
  return std::nullopt;
}

std::optional<JournalProblem> JournalFile::Intent(
    const platform::PinnedFile& file, const std::string& to) {
  // Once a journal problem has been returned, the rest of the batch goes on without records and
  // without reporting it again, until EndBatch resets the state.
  if (state_ == State::kWithout) return std::nullopt;
  if (state_ == State::kClosed) {
    if (auto problem = Open()) {
      state_ = State::kWithout;
      return problem;
    }
    state_ = State::kOpen;
  }
  const PathSyntax syntax = platform::SystemPathSyntax();
  const platform::LastingIdentity identity = platform::IdentityOf(file);
  JournalEntry entry;
  // Outcome writes this same number, so it has to be called for one rename before the next Intent.
  entry.sequence = ++sequence_;
  entry.time = Now();
  entry.device = identity.device;
  entry.inode = identity.inode;
  entry.born = identity.born;
  entry.folder = FolderPart(syntax, file.path());
  entry.old_name = FileNamePart(syntax, file.path());
  entry.new_name = FileNamePart(syntax, to);
  // Written before the rename: if the program stops in between, the entry has no outcome and an
  // undo checks it against the disk.
  if (auto problem = Append(IntentLine(batch_.id, entry))) {
    Close();
    state_ = State::kWithout;
    return problem;
  }
  return std::nullopt;
}

void JournalFile::Outcome(bool renamed) {
  // An outcome that can't be written leaves the rename to be checked
  // against the disk; the next intent tells the user.
  if (state_ == State::kOpen)
    Append(OutcomeLine(batch_.id, sequence_, renamed));
}

std::string JournalFile::EndBatch() {
  std::string ended;
  if (state_ == State::kOpen) {
    // Taken before the batch is replaced below; it stays empty when no journal was open.
    ended = batch_.id;
    store_.Sync();
    Compact();
    Close();
  }
  // What follows in this run (an undo of it) is a batch of its own.
  state_ = State::kClosed;
  // A fresh batch also clears the undo target, so that later renames are not recorded as an undo.
  batch_ = JournalBatch();
  batch_.id = store_.NewBatchId();
  batch_.time = Now();
  sequence_ = 0;
  return ended;
}

void JournalFile::Compact() {
  if (store_.Size() <= kMaxBytes || !store_.HoldAlone()) return;
  // Read again, because the first reading came before the journal was held alone.
  const uint64_t size = store_.Size();
  // For a size of 1500000 the cut is 1500000 - 524288 = 975712.
  const uint64_t cut = size > kKeptBytes ? size - kKeptBytes : 0;
  std::unordered_set<std::string> kept;
  {
    JournalReader reader;
    const std::error_code error =
        store_.ReadLines([&](const platform::JournalLine& line) {
          const std::optional<JournalRecord> record = Record(reader, line);
          // One record at or past the cut keeps its batch's id, and the second pass then keeps
          // that batch's earlier records too.
          if (record && line.offset >= cut) kept.insert(record->batch.id);
        });
    if (error) return;
  }
  // The second pass needs a new reader: the first one already knows every batch and would refuse
  // each batch line as begun twice.
  JournalReader reader;
  store_.Rewrite([&](const platform::JournalLine& line) {
    const std::optional<JournalRecord> record = Record(reader, line);
    // Damaged lines yield no record and so are dropped as well.
    return record && kept.count(record->batch.id) != 0;
  });
}

LastBatch JournalFile::ReadBatch(const std::string& id) {
  LastBatch last;
  if (!store_.folder()) return last;
  const auto cannot_read = [&](std::error_code error) {
    last.problem =
        Problem(JournalProblem::Kind::kCannotRead, store_.path(), error);
    return last;
  };
  const ErrorOr<platform::JournalReading> reading =
      store_.OpenToRead(kJournalHeader);
  if (!reading) {
    // No journal yet means nothing to take back, which is not a problem to report.
    if (reading.error() == std::errc::no_such_file_or_directory) return last;
    if (reading.error() == KadotagError::kNotAJournal) {
      last.problem = Problem(JournalProblem::Kind::kForeign, store_.path(),
                             reading.error());
      return last;
    }
    return cannot_read(reading.error());
  }

  JournalReader reader;
  // This pass is run for what the reader gathers: the batches with their counts, and the number of
  // damaged lines.
  if (const std::error_code error = reading->ReadLines(
          [&](const platform::JournalLine& line) { Record(reader, line); })) {
    return cannot_read(error);
  }
  // Damage is reported, but the records that could be read are still used.
  if (reader.damaged() > 0) {
    last.problem = Problem(JournalProblem::Kind::kDamaged, store_.path());
    last.problem->damaged_lines = reader.damaged();
  }

  // One batch's renames held at a time, read again for each: a journal of
  // any size is read in what its largest batch takes.
  for (const std::string& candidate : BatchesToTakeBack(reader.batches(), id)) {
    std::vector<JournalEntry> entries;
    JournalReader again;
    const std::error_code error =
        reading->ReadLines([&](const platform::JournalLine& line) {
          std::optional<JournalRecord> record = Record(again, line);
          if (!record || record->batch.id != candidate) return;
          if (record->kind == JournalRecord::Kind::kRename) {
            entries.push_back(std::move(record->entry));
          } else if (record->kind == JournalRecord::Kind::kOutcome) {
            // Searched from the back, since an outcome is written right after its rename.
            for (auto entry = entries.rbegin(); entry != entries.rend();
                 ++entry) {
              if (entry->sequence == record->entry.sequence) {
                entry->outcome = record->entry.outcome;
                break;
              }
            }
          }
        });
    if (error) return cannot_read(error);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      // A rename with an unknown outcome is not skipped, as it may have been done; the disk
      // decides.
      if (entry->outcome == JournalEntry::Outcome::kFailed) continue;
      Reversal reversal = Check(*entry);
      // Entries with any other problem stay in the list, so that the caller learns why they can't
      // be taken back.
      if (reversal.problem != ReversalProblem::kNeverRenamed) {
        last.reversals.push_back(std::move(reversal));
      }
    }
    // A batch with nothing left to show gives way to the next older one. The target set here makes
    // the next journal opening write an undo line, so ReadBatch must come before Reverse with no
    // EndBatch between them.
    if (!last.reversals.empty()) {
      batch_.undoes = candidate;
      break;
    }
  }
  return last;
}

ReversalOutcome JournalFile::Reverse(const Reversal& reversal) {
  const RecordedRename& rename = reversal.rename;
  const std::string from = rename.folder + rename.new_name;
  const std::string to = rename.folder + rename.old_name;
  const ErrorOr<platform::PinnedFile> pin = platform::PinnedFile::Pin(from);
  // The disk may have changed since ReadBatch, so the pinned file is compared with the record
  // again.
  if (!pin || !platform::IdentityOf(*pin).SameAs(IdentityOf(rename))) {
    const ReversalProblem now = Check(rename).problem;
    if (now != ReversalProblem::kNone) return {now, {}, {}};
    // The second check found nothing wrong although the pin did not match, so no more exact reason
    // can be given.
    return {ReversalProblem::kFailed, KadotagError::kFileChanged, {}};
  }
  // Tested before the intent, so that a reversal refused here leaves no record.
  if (platform::PathTaken(to)) return {ReversalProblem::kOldNameTaken, {}, {}};
  // Nothing has been renamed at this point. The state is now without a journal, so calling again
  // for the same reversal goes ahead unrecorded.
  if (auto problem = Intent(*pin, to)) {
    ReversalOutcome outcome;
    outcome.journal = std::move(problem);
    return outcome;
  }
  const ErrorOr<Success> renamed = platform::RenameNoReplace(*pin, to);
  Outcome(static_cast<bool>(renamed));
  if (renamed) return {};
  // The name may have been taken after the check above, and gets the same answer as there.
  if (platform::PathTaken(to)) return {ReversalProblem::kOldNameTaken, {}, {}};
  return {ReversalProblem::kFailed, renamed.error(), {}};
}

}  // namespace kadotag
