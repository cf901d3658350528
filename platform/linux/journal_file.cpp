#include "platform/linux/journal_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "base/fill_in.h"
#include "platform/linux/pinned_file.h"
#include "platform/text.h"

namespace kadotag::platform {
namespace {

// Past this size the journal is rewritten with only its newest batches, up
// to kKeptBytes of them; the newest is always kept whole.
constexpr off_t kMaxBytes = 1 << 20;
constexpr std::size_t kKeptBytes = 1 << 19;
// A journal larger than this is no journal of ours.
constexpr std::size_t kMaxReadBytes = 64 << 20;

std::string NewBatchId() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::to_string(now.tv_sec) + "." + std::to_string(now.tv_nsec) + "." +
         std::to_string(::getpid());
}

int64_t Now() { return static_cast<int64_t>(::time(nullptr)); }

std::string Because(const std::string& path, int error) {
  return ForDisplay(path) + ": " + std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Each folder of the path made where missing, for the user alone.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// When the file was made, in nanoseconds; 0 where the system can't tell.
int64_t Born(int folder, const char* name) {
  struct statx st {};
  if (::statx(folder, name, 0, STATX_BTIME, &st) != 0 ||
      (st.stx_mask & STATX_BTIME) == 0) {
    return 0;
  }
  return static_cast<int64_t>(st.stx_btime.tv_sec) * 1000000000 +
         st.stx_btime.tv_nsec;
}

// Whether path names the very file recorded: the same inode, and where both
// times are known, made at the same time, so a new file given a freed inode
// number is not taken for it.
bool Holds(const std::string& path, uint64_t device, uint64_t inode,
           int64_t born) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_dev != device || st.st_ino != inode) {
    return false;
  }
  const int64_t now = Born(AT_FDCWD, path.c_str());
  return born == 0 || now == 0 || now == born;
}

// The name the file bears now in folder, if any.
std::optional<std::string> FindInFolder(const std::string& folder,
                                        uint64_t device, uint64_t inode,
                                        int64_t born) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_ino == inode &&
        Holds(folder + entry->d_name, device, inode, born)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

// The recorded rename as the disk shows it now.
Reversal Check(const RecordedRename& rename) {
  Reversal reversal;
  reversal.rename = rename;
  const std::string at_new = rename.folder + rename.new_name;
  if (Holds(at_new, rename.device, rename.inode, rename.born)) {
    if (Exists(rename.folder + rename.old_name)) {
      reversal.problem = ReversalProblem::kOldNameTaken;
    }
    return reversal;
  }
  if (Holds(rename.folder + rename.old_name, rename.device, rename.inode,
            rename.born)) {
    // The rename never happened (the batch was ended before it), or it was
    // taken back by hand: nothing to do.
    reversal.problem = ReversalProblem::kNeverRenamed;
  } else if (auto name = FindInFolder(rename.folder, rename.device,
                                      rename.inode, rename.born)) {
    reversal.problem = ReversalProblem::kRenamedAgain;
    reversal.renamed_to = std::move(*name);
  } else if (Exists(at_new)) {
    reversal.problem = ReversalProblem::kReplaced;
  } else {
    reversal.problem = ReversalProblem::kGone;
  }
  return reversal;
}

bool Counts(const JournalEntry& entry) {
  return entry.outcome != JournalEntry::Outcome::kFailed;
}

}  // namespace

std::optional<std::string> JournalFolder() {
  const auto absolute = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    std::string folder = value;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") folder.clear();
    return folder;
  };
  // Empty and relative values don't count, as the XDG base directories
  // have it.
  if (auto state = absolute("XDG_STATE_HOME")) return *state + "/kadotag";
  if (auto home = absolute("HOME")) return *home + "/.local/state/kadotag";
  return std::nullopt;
}

JournalFile::JournalFile() : folder_(JournalFolder()) {
  if (folder_) path_ = *folder_ + "/journal";
  batch_.id = NewBatchId();
  batch_.time = Now();
}

JournalFile::~JournalFile() { sync_.Watch(-1); }

std::optional<std::string> JournalFile::Open() {
  sync_.Watch(-1);
  fd_.Reset();
  if (!folder_) {
    return std::string(
        Translate("Neither XDG_STATE_HOME nor HOME names a folder for it."));
  }
  if (!MakeFolders(*folder_)) return Because(*folder_, errno);
  UniqueFd fd(::open(
      path_.c_str(),
      O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
  struct stat st;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return Because(path_, errno);
  if (!S_ISREG(st.st_mode)) return Because(path_, EINVAL);
  bool written = true;
  if (st.st_size == 0) {
    written = WriteAll(fd.get(), kJournalHeader);
  } else {
    // A line cut short by a crash or a full disk is ended, so the next
    // record starts a line of its own.
    char last = '\n';
    if (::pread(fd.get(), &last, 1, st.st_size - 1) == 1 && last != '\n') {
      written = WriteAll(fd.get(), "\n");
    }
  }
  if (!written) return Because(path_, errno);
  fd_ = std::move(fd);
  sync_.Watch(fd_.get());
  return std::nullopt;
}

bool JournalFile::Append(const std::string& line) {
  for (int attempt = 0; attempt < 3 && fd_.valid(); ++attempt) {
    ::flock(fd_.get(), LOCK_SH);
    struct stat held;
    struct stat named;
    if (::fstat(fd_.get(), &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      const bool written = WriteAll(fd_.get(), line);
      ::flock(fd_.get(), LOCK_UN);
      return written;
    }
    ::flock(fd_.get(), LOCK_UN);
    // Another run has rewritten the journal meanwhile: on to the new one.
    if (Open()) return false;
  }
  return false;
}

std::optional<std::string> JournalFile::ProblemOnce() {
  if (checked_) return std::nullopt;
  checked_ = true;
  auto problem = Open();
  // The batch's first line also shows a full disk before any rename.
  if (!problem && !Append(BatchLine(batch_))) problem = Because(path_, errno);
  if (problem) {
    sync_.Watch(-1);
    fd_.Reset();
  } else {
    batch_written_ = true;
  }
  return problem;
}

void JournalFile::Intent(const PinnedFile& file, const std::string& to) {
  if (!checked_) ProblemOnce();
  if (!fd_.valid()) return;
  if (!batch_written_) batch_written_ = Append(BatchLine(batch_));
  const PinnedFile::Impl& pinned = file.impl();
  JournalEntry entry;
  entry.sequence = ++sequence_;
  entry.time = Now();
  entry.device = pinned.device;
  entry.inode = pinned.inode;
  entry.born = Born(pinned.folder->get(), pinned.name());
  entry.folder = pinned.path.substr(0, pinned.name_at);
  entry.old_name = pinned.name();
  entry.new_name = to.substr(to.rfind('/') + 1);
  Append(IntentLine(batch_.id, entry));
}

void JournalFile::Outcome(bool renamed) {
  if (fd_.valid() && batch_written_) {
    Append(OutcomeLine(batch_.id, sequence_, renamed));
  }
}

std::string JournalFile::EndBatch() {
  std::string ended;
  if (fd_.valid()) {
    if (batch_written_) ended = batch_.id;
    ::fsync(fd_.get());
    Compact();
  }
  // What follows in this run (an undo of it) is a batch of its own.
  batch_ = JournalBatch();
  batch_.id = NewBatchId();
  batch_.time = Now();
  batch_written_ = false;
  sequence_ = 0;
  return ended;
}

void JournalFile::Compact() {
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0 || st.st_size <= kMaxBytes) return;
  ::flock(fd_.get(), LOCK_EX);
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  const ssize_t n = ::pread(fd_.get(), text.data(), text.size(), 0);
  const ParsedJournal parsed =
      ParseJournal(std::string_view(text).substr(0, n < 0 ? 0 : n));
  if (n <= 0 || parsed.foreign) {
    ::flock(fd_.get(), LOCK_UN);
    return;
  }
  std::size_t first = parsed.batches.size();
  std::size_t kept = 0;
  while (first > 0) {
    kept += FormatJournal({parsed.batches[first - 1]}).size();
    if (kept > kKeptBytes && first < parsed.batches.size()) break;
    --first;
  }
  const std::vector<JournalBatch> batches(parsed.batches.begin() + first,
                                          parsed.batches.end());
  const std::string temp = path_ + ".new." + std::to_string(::getpid());
  const UniqueFd out(
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  const bool written =
      out.valid() && WriteAll(out.get(), FormatJournal(batches)) &&
      ::fsync(out.get()) == 0 && ::rename(temp.c_str(), path_.c_str()) == 0;
  if (!written) {
    ::unlink(temp.c_str());
    ::flock(fd_.get(), LOCK_UN);
    return;
  }
  const UniqueFd folder(
      ::open(folder_->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
  ::flock(fd_.get(), LOCK_UN);
  Open();
}

LastBatch JournalFile::ReadBatch(const std::string& id) {
  LastBatch last;
  if (!folder_) return last;
  const UniqueFd fd(
      ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
  struct stat st;
  if (!fd.valid() && errno == ENOENT) return last;
  std::string text;
  int error = 0;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode) ||
             static_cast<std::size_t>(st.st_size) > kMaxReadBytes) {
    error = EINVAL;
  } else {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
  }
  if (error != 0) {
    last.unreadable = true;
    last.problem = FillIn(Translate("The rename journal cannot be read:\n%s"),
                          {Because(path_, error)});
    return last;
  }
  const ParsedJournal parsed = ParseJournal(text);
  if (parsed.foreign) {
    last.unreadable = true;
    last.problem = FillIn(Translate("The rename journal is damaged:\n%s\n"
                                    "It is not a journal of this program."),
                          {ForDisplay(path_)});
    return last;
  }
  if (!parsed.damaged_lines.empty()) {
    last.problem = FillIn(
        Translate("The rename journal is damaged:\n%s\n"
                  "Lines that could not be read were passed over: %s"),
        {ForDisplay(path_), std::to_string(parsed.damaged_lines.size())});
  }

  // A batch counts as taken back once an undo of it has renamed anything.
  std::set<std::string> undone;
  for (const JournalBatch& batch : parsed.batches) {
    if (batch.undoes.empty()) continue;
    for (const JournalEntry& entry : batch.entries) {
      if (Counts(entry)) undone.insert(batch.undoes);
    }
  }
  for (auto batch = parsed.batches.rbegin(); batch != parsed.batches.rend();
       ++batch) {
    if (!id.empty() && batch->id != id) continue;
    if (!batch->undoes.empty() || undone.count(batch->id) != 0) continue;
    for (auto entry = batch->entries.rbegin(); entry != batch->entries.rend();
         ++entry) {
      if (!Counts(*entry)) continue;
      Reversal reversal = Check(*entry);
      if (reversal.problem != ReversalProblem::kNeverRenamed) {
        last.reversals.push_back(std::move(reversal));
      }
    }
    if (!last.reversals.empty()) {
      batch_.undoes = batch->id;
      break;
    }
  }
  return last;
}

ReversalOutcome JournalFile::Reverse(const Reversal& reversal) {
  const RecordedRename& rename = reversal.rename;
  const std::string from = rename.folder + rename.new_name;
  const std::string to = rename.folder + rename.old_name;
  const ErrorOr<PinnedFile> pin = PinnedFile::Pin(from);
  const auto born = [&] {
    return Born(pin->impl().folder->get(), pin->impl().name());
  };
  if (!pin || pin->impl().device != rename.device ||
      pin->impl().inode != rename.inode ||
      (rename.born != 0 && born() != 0 && born() != rename.born)) {
    const ReversalProblem now = Check(rename).problem;
    return {now == ReversalProblem::kNone ? ReversalProblem::kFailed : now, {}};
  }
  if (Exists(to)) return {ReversalProblem::kOldNameTaken, {}};
  Intent(*pin, to);
  const ErrorOr<Done> renamed = RenameNoReplace(*pin, to);
  Outcome(static_cast<bool>(renamed));
  if (renamed) return {};
  if (Exists(to)) return {ReversalProblem::kOldNameTaken, {}};
  return {ReversalProblem::kFailed, renamed.error()};
}

}  // namespace kadotag::platform
