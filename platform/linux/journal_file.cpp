#include "platform/linux/journal_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "platform/linux/pinned_file.h"

namespace kadotag::platform {
namespace {

// Past this size the journal is rewritten with only its newest batches:
// those with a record in its last kKeptBytes, each kept whole.
constexpr off_t kMaxBytes = 1 << 20;
constexpr off_t kKeptBytes = 1 << 19;
// No record of ours is this long (a path and two names, escaped): a longer
// line is damaged, and passed over without being held.
constexpr std::size_t kMaxLineBytes = 64 << 10;
constexpr std::size_t kChunkBytes = 64 << 10;
constexpr std::string_view kRewritePrefix = "journal.new.";

std::string NewBatchId() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::to_string(now.tv_sec) + "." + std::to_string(now.tv_nsec) + "." +
         std::to_string(::getpid());
}

int64_t Now() { return static_cast<int64_t>(::time(nullptr)); }

JournalProblem Problem(JournalProblem::Kind kind, const std::string& path,
                       int error = 0) {
  JournalProblem problem;
  problem.kind = kind;
  problem.path = path;
  if (error != 0)
    problem.error = std::error_code(error, std::generic_category());
  return problem;
}

JournalProblem CannotWrite(const std::string& path, int error) {
  return Problem(JournalProblem::Kind::kCannotWrite, path, error);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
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

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether path still names the file open as fd: a rewrite replaces it.
bool StillNamed(int fd, const std::string& path) {
  struct stat held;
  struct stat named;
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         SameFile(held, named);
}

// Rewrites left by runs that were killed amid one: their run is gone. A
// running run's is its own to finish.
void RemoveStaleRewrites(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, kRewritePrefix.size()) != kRewritePrefix) continue;
    const std::string_view number = name.substr(kRewritePrefix.size());
    pid_t pid = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), pid);
    if (error != std::errc() || end != number.data() + number.size() ||
        pid <= 0) {
      continue;
    }
    if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) {
      ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

// A journal's lines from its start, read a chunk at a time.
class Lines {
 public:
  struct Line {
    std::string_view text;  // without its line end
    bool finished = true;   // false for a last line with no line end
    bool whole = true;      // false for a line too long to hold
    off_t offset = 0;
  };

  explicit Lines(int fd) : fd_(fd) {}

  std::optional<Line> Next() {
    bool too_long = false;
    off_t start = read_at_ - static_cast<off_t>(buffer_.size() - begin_);
    while (true) {
      const std::size_t end = buffer_.find('\n', begin_);
      if (end != std::string::npos) {
        Line line{std::string_view(buffer_).substr(begin_, end - begin_), true,
                  !too_long, start};
        if (too_long) line.text = {};
        begin_ = end + 1;
        return line;
      }
      if (buffer_.size() - begin_ > kMaxLineBytes) {
        too_long = true;
        buffer_.clear();
        begin_ = 0;
      }
      buffer_.erase(0, begin_);
      begin_ = 0;
      const std::size_t held = buffer_.size();
      buffer_.resize(held + kChunkBytes);
      ssize_t n;
      do {
        n = ::pread(fd_, buffer_.data() + held, kChunkBytes, read_at_);
      } while (n < 0 && errno == EINTR);
      buffer_.resize(held + static_cast<std::size_t>(n < 0 ? 0 : n));
      if (n < 0) error_ = errno;
      if (n <= 0) {
        if (buffer_.empty() && !too_long) return std::nullopt;
        Line line{too_long ? std::string_view() : std::string_view(buffer_),
                  false, !too_long, start};
        begin_ = buffer_.size();
        return line;
      }
      read_at_ += n;
    }
  }

  int error() const { return error_; }

 private:
  int fd_;
  std::string buffer_;
  std::size_t begin_ = 0;
  off_t read_at_ = 0;
  int error_ = 0;
};

// Whether the journal begins with our header; after it, lines holds the
// records.
bool OurHeader(Lines& lines) {
  const std::optional<Lines::Line> first = lines.Next();
  return first && first->finished &&
         first->text == kJournalHeader.substr(0, kJournalHeader.size() - 1);
}

// The record of a line of the journal, checked by reader.
std::optional<JournalRecord> Record(JournalReader& reader,
                                    const Lines::Line& line) {
  if (!line.whole) return reader.Read({}, false);
  return reader.Read(line.text, line.finished);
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

std::optional<JournalProblem> JournalFile::Open() {
  Close();
  if (!folder_) return Problem(JournalProblem::Kind::kNoFolder, {});
  if (!MakeFolders(*folder_)) return CannotWrite(*folder_, errno);
  RemoveStaleRewrites(*folder_);
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Not blocking: a FIFO in its place must not hold the program.
    UniqueFd fd(::open(path_.c_str(),
                       O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                           O_NOCTTY | O_NONBLOCK,
                       0600));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
      return CannotWrite(path_, errno);
    }
    if (!S_ISREG(st.st_mode)) return CannotWrite(path_, EINVAL);
    int locked;
    do {
      locked = ::flock(fd.get(), LOCK_SH);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) return CannotWrite(path_, errno);
    // Another run has rewritten the journal meanwhile: on to the new one.
    if (!StillNamed(fd.get(), path_)) continue;
    if (::fstat(fd.get(), &st) != 0) return CannotWrite(path_, errno);
    if (st.st_size == 0) {
      if (!WriteAll(fd.get(), kJournalHeader)) return CannotWrite(path_, errno);
    } else {
      std::string head(kJournalHeader.size(), '\0');
      if (::pread(fd.get(), head.data(), head.size(), 0) !=
              static_cast<ssize_t>(head.size()) ||
          head != kJournalHeader) {
        // Records mixed into another program's file could be read by
        // neither.
        return Problem(JournalProblem::Kind::kForeign, path_);
      }
      // A line cut short by a crash or a full disk is ended, so the next
      // record starts a line of its own.
      char last = '\n';
      if (::pread(fd.get(), &last, 1, st.st_size - 1) == 1 && last != '\n' &&
          !WriteAll(fd.get(), "\n")) {
        return CannotWrite(path_, errno);
      }
    }
    fd_ = std::move(fd);
    sync_.Watch(fd_.get());
    // The batch's first line also shows a full disk before any rename.
    if (auto problem = Append(BatchLine(batch_))) {
      Close();
      return problem;
    }
    return std::nullopt;
  }
  return CannotWrite(path_, EBUSY);
}

void JournalFile::Close() {
  sync_.Watch(-1);
  fd_.Reset();
}

std::optional<JournalProblem> JournalFile::Append(const std::string& line) {
  if (WriteAll(fd_.get(), line)) return std::nullopt;
  return CannotWrite(path_, errno);
}

std::optional<JournalProblem> JournalFile::Intent(const PinnedFile& file,
                                                  const std::string& to) {
  if (state_ == State::kWithout) return std::nullopt;
  if (state_ == State::kClosed) {
    if (auto problem = Open()) {
      state_ = State::kWithout;
      return problem;
    }
    state_ = State::kOpen;
  }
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
    ended = batch_.id;
    ::fsync(fd_.get());
    Compact();
    Close();
  }
  // What follows in this run (an undo of it) is a batch of its own.
  state_ = State::kClosed;
  batch_ = JournalBatch();
  batch_.id = NewBatchId();
  batch_.time = Now();
  sequence_ = 0;
  return ended;
}

void JournalFile::Compact() {
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0 || st.st_size <= kMaxBytes) return;
  // Held by another run amid a batch: that run compacts at its end.
  if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0 ||
      !StillNamed(fd_.get(), path_) || ::fstat(fd_.get(), &st) != 0) {
    return;
  }
  const off_t cut = st.st_size - kKeptBytes;
  std::unordered_set<std::string> kept;
  {
    Lines lines(fd_.get());
    if (!OurHeader(lines)) return;
    JournalReader reader;
    while (const std::optional<Lines::Line> line = lines.Next()) {
      const std::optional<JournalRecord> record = Record(reader, *line);
      if (record && line->offset >= cut) kept.insert(record->batch.id);
    }
    if (lines.error() != 0) return;
  }
  const std::string temp =
      *folder_ + "/" + std::string(kRewritePrefix) + std::to_string(::getpid());
  const UniqueFd out(
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
             0600));
  if (!out.valid()) return;
  Lines lines(fd_.get());
  OurHeader(lines);
  JournalReader reader;
  std::string text(kJournalHeader);
  bool written = true;
  while (const std::optional<Lines::Line> line = lines.Next()) {
    const std::optional<JournalRecord> record = Record(reader, *line);
    if (!record || kept.count(record->batch.id) == 0) continue;
    text.append(line->text).push_back('\n');
    if (text.size() >= kChunkBytes) {
      written = written && WriteAll(out.get(), text);
      text.clear();
    }
  }
  written = written && lines.error() == 0 && WriteAll(out.get(), text) &&
            ::fsync(out.get()) == 0 &&
            ::rename(temp.c_str(), path_.c_str()) == 0;
  if (!written) {
    ::unlink(temp.c_str());
    return;
  }
  const UniqueFd folder(
      ::open(folder_->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
}

LastBatch JournalFile::ReadBatch(const std::string& id) {
  LastBatch last;
  if (!folder_) return last;
  const UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW |
                                              O_NOCTTY | O_NONBLOCK));
  if (!fd.valid() && errno == ENOENT) return last;
  struct stat st;
  const auto cannot_read = [&](int error) {
    last.problem = Problem(JournalProblem::Kind::kCannotRead, path_, error);
    return last;
  };
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return cannot_read(errno);
  if (!S_ISREG(st.st_mode)) return cannot_read(EINVAL);

  JournalReader reader;
  {
    Lines lines(fd.get());
    if (!OurHeader(lines)) {
      if (lines.error() != 0) return cannot_read(lines.error());
      last.problem = Problem(JournalProblem::Kind::kForeign, path_);
      return last;
    }
    while (const std::optional<Lines::Line> line = lines.Next()) {
      Record(reader, *line);
    }
    if (lines.error() != 0) return cannot_read(lines.error());
  }
  if (reader.damaged() > 0) {
    last.problem = Problem(JournalProblem::Kind::kDamaged, path_);
    last.problem->damaged_lines = reader.damaged();
  }

  // One batch's renames held at a time, read again for each: a journal of
  // any size is read in what its largest batch takes.
  for (const std::string& candidate : BatchesToTakeBack(reader.batches(), id)) {
    std::vector<JournalEntry> entries;
    Lines lines(fd.get());
    OurHeader(lines);
    JournalReader again;
    while (const std::optional<Lines::Line> line = lines.Next()) {
      std::optional<JournalRecord> record = Record(again, *line);
      if (!record || record->batch.id != candidate) continue;
      if (record->kind == JournalRecord::Kind::kRename) {
        entries.push_back(std::move(record->entry));
      } else if (record->kind == JournalRecord::Kind::kOutcome) {
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
          if (entry->sequence == record->entry.sequence) {
            entry->outcome = record->entry.outcome;
            break;
          }
        }
      }
    }
    if (lines.error() != 0) return cannot_read(lines.error());
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      if (entry->outcome == JournalEntry::Outcome::kFailed) continue;
      Reversal reversal = Check(*entry);
      if (reversal.problem != ReversalProblem::kNeverRenamed) {
        last.reversals.push_back(std::move(reversal));
      }
    }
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
  const ErrorOr<PinnedFile> pin = PinnedFile::Pin(from);
  const auto born = [&] {
    return Born(pin->impl().folder->get(), pin->impl().name());
  };
  if (!pin || pin->impl().device != rename.device ||
      pin->impl().inode != rename.inode ||
      (rename.born != 0 && born() != 0 && born() != rename.born)) {
    const ReversalProblem now = Check(rename).problem;
    return {
        now == ReversalProblem::kNone ? ReversalProblem::kFailed : now, {}, {}};
  }
  if (Exists(to)) return {ReversalProblem::kOldNameTaken, {}, {}};
  if (auto problem = Intent(*pin, to)) {
    ReversalOutcome outcome;
    outcome.journal = std::move(problem);
    return outcome;
  }
  const ErrorOr<Success> renamed = RenameNoReplace(*pin, to);
  Outcome(static_cast<bool>(renamed));
  if (renamed) return {};
  if (Exists(to)) return {ReversalProblem::kOldNameTaken, {}, {}};
  return {ReversalProblem::kFailed, renamed.error(), {}};
}

}  // namespace kadotag::platform
