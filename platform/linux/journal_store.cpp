/*
 * Keeps the journal file under the user's state folder: appends to it, reads it line by line and
 * replaces it with a shortened copy. Open takes a shared flock that lasts until Close, so several
 * runs can append side by side, while HoldAlone asks for the exclusive lock that Rewrite relies
 * on. Since a rewrite puts a new file under the same path, a lock counts only if the path still
 * names the locked file. Reading goes through Lines in both JournalStore and JournalReading, and
 * starts by checking the header.
 */
#include "platform/journal_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>

#include "base/kadotag_error.h"
#include "platform/linux/last_error.h"
#include "platform/linux/sync_on_signal.h"
#include "platform/linux/unique_fd.h"

namespace kadotag::platform {
namespace {

// No line of a record is this long (a path and two names, escaped): a
// longer one is passed over without being held.
constexpr std::size_t kMaxLineBytes = 64 << 10;
// Serves both as the size of one read and as the amount of text Rewrite gathers before it writes.
constexpr std::size_t kChunkBytes = 64 << 10;
// Rewrite appends its process number to this, and RemoveStaleRewrites reads the number back to
// learn whose file it is.
constexpr std::string_view kRewritePrefix = "journal.new.";

std::error_code Errno(int error) {
  return std::error_code(error, std::generic_category());
}

// A write may take only part of the bytes, so it goes on with the rest. A write of 0 bytes sets no
// errno; ENOSPC is put there so that LastError has a reason to give.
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
    // What follows the prefix must be a positive number to its last character: "journal.new.12"
    // qualifies, "journal.new.12x" is left alone.
    const std::string_view number = name.substr(kRewritePrefix.size());
    pid_t pid = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), pid);
    if (error != std::errc() || end != number.data() + number.size() ||
        pid <= 0) {
      continue;
    }
    // Signal 0 only asks whether the process exists, and ESRCH alone means it doesn't: EPERM comes
    // from a live process of another user. A file with our own number would make the O_EXCL in
    // Rewrite fail.
    if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) {
      ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

// A file's lines from its start, read a chunk at a time.
class Lines {
 public:
  explicit Lines(int fd) : fd_(fd) {}

  // The returned text points into buffer_, so it holds only until the next call. A last line
  // without a newline comes back unfinished, and the call after it returns nullopt.
  std::optional<JournalLine> Next() {
    bool too_long = false;
    // The file offset where this line begins: the end of what was read, less the bytes not yet
    // handed out. With 100 bytes read and begin_ at 70, that is 100 - 30 = 70.
    off_t start = read_at_ - static_cast<off_t>(buffer_.size() - begin_);
    while (true) {
      const std::size_t end = buffer_.find('\n', begin_);
      if (end != std::string::npos) {
        JournalLine line{std::string_view(buffer_).substr(begin_, end - begin_),
                         true, !too_long, static_cast<uint64_t>(start)};
        if (too_long) line.text = {};
        begin_ = end + 1;
        return line;
      }
      // Drops the held part and reads on to the newline. The line is still reported, with empty
      // text and its true start, so the lines after it keep their count.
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
        // pread leaves the descriptor's own position alone, so a new Lines on the same descriptor
        // starts from the beginning again.
        n = ::pread(fd_, buffer_.data() + held, kChunkBytes, read_at_);
      } while (n < 0 && errno == EINTR);
      buffer_.resize(held + static_cast<std::size_t>(n < 0 ? 0 : n));
      if (n < 0) error_ = errno;
      // A read error ends the lines just as the end of the file does; only error() tells them
      // apart, so callers must ask for it afterwards.
      if (n <= 0) {
        if (buffer_.empty() && !too_long) return std::nullopt;
        JournalLine line{
            too_long ? std::string_view() : std::string_view(buffer_), false,
            !too_long, static_cast<uint64_t>(start)};
        // Marks the rest as handed out, so the next call finds an empty buffer and ends.
        begin_ = buffer_.size();
        return line;
      }
      read_at_ += n;
    }
  }

  std::error_code error() const {
    if (error_ == 0) return {};
    return Errno(error_);
  }

 private:
  int fd_;
  std::string buffer_;
  std::size_t begin_ = 0;
  off_t read_at_ = 0;
  int error_ = 0;
};

// Whether the file begins with header, a line of its own; after it, lines
// holds the rest.
bool BeginsWith(Lines& lines, std::string_view header) {
  // Next strips the newline that ends header, hence the comparison without its last character.
  // header must not be empty.
  const std::optional<JournalLine> first = lines.Next();
  return first && first->finished &&
         first->text == header.substr(0, header.size() - 1);
}

// The lines of fd after header, each to each.
std::error_code ReadAfterHeader(int fd, std::string_view header,
                                const EachJournalLine& each) {
  Lines lines(fd);
  if (!BeginsWith(lines, header)) {
    // A failed read also makes BeginsWith false, so the error is asked for first, lest an
    // unreadable journal be reported as foreign.
    if (lines.error()) return lines.error();
    return KadotagError::kNotAJournal;
  }
  while (const std::optional<JournalLine> line = lines.Next()) each(*line);
  return lines.error();
}

}  // namespace

std::optional<std::string> JournalFolder() {
  const auto absolute = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    std::string folder = value;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The callers append a path that starts with a slash: "/" becomes "" and gives "/kadotag",
    // just as "/state//" gives "/state/kadotag".
    if (folder == "/") folder.clear();
    return folder;
  };
  // Empty and relative values don't count, as the XDG base directories
  // have it.
  if (auto state = absolute("XDG_STATE_HOME")) return *state + "/kadotag";
  if (auto home = absolute("HOME")) return *home + "/.local/state/kadotag";
  return std::nullopt;
}

struct JournalReading::Impl {
  UniqueFd fd;
  std::string header;
};

// These members are defined here because unique_ptr needs the complete Impl to destroy it.
JournalReading::JournalReading(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}
JournalReading::JournalReading(JournalReading&&) noexcept = default;
JournalReading& JournalReading::operator=(JournalReading&&) noexcept = default;
JournalReading::~JournalReading() = default;

std::error_code JournalReading::ReadLines(const EachJournalLine& each) const {
  return ReadAfterHeader(impl_->fd.get(), impl_->header, each);
}

struct JournalStore::Impl {
  UniqueFd fd;
  SyncOnSignal sync;
};

// Without a usable folder path_ stays empty. MakeFolder, Open and Rewrite dereference folder_
// unchecked, so they may be called only when there is one.
JournalStore::JournalStore()
    : folder_(JournalFolder()), impl_(std::make_unique<Impl>()) {
  if (folder_) path_ = *folder_ + "/journal";
}

JournalStore::~JournalStore() { Close(); }

// Seconds, nanoseconds and process number, as in "1700000000.5.42"; the number keeps apart two
// runs that read the same time.
std::string JournalStore::NewBatchId() const {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::to_string(now.tv_sec) + "." + std::to_string(now.tv_nsec) + "." +
         std::to_string(::getpid());
}

std::error_code JournalStore::MakeFolder() {
  const std::string& folder = *folder_;
  // Makes the folders from the top down. The search starts at 1 to skip the leading slash: "/a/b"
  // gives "/a", then "/a/b", where find returns npos and the loop ends.
  for (std::size_t slash = folder.find('/', 1);;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return LastError();
    }
    if (slash == std::string::npos) return {};
  }
}

std::error_code JournalStore::Open(std::string_view header) {
  Close();
  header_ = header;
  RemoveStaleRewrites(*folder_);
  // Opening and locking are two steps, and a rewrite may come between them. After eight such
  // misses it gives up with EBUSY.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Not blocking: a FIFO in its place must not hold the program.
    UniqueFd fd(::open(path_.c_str(),
                       O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                           O_NOCTTY | O_NONBLOCK,
                       0600));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return LastError();
    if (!S_ISREG(st.st_mode)) return Errno(EINVAL);
    int locked;
    do {
      locked = ::flock(fd.get(), LOCK_SH);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) return LastError();
    // Another run has rewritten the record meanwhile: on to the new one.
    if (!StillNamed(fd.get(), path_)) continue;
    // The size is read anew, since the file may have grown while this run waited for the lock.
    if (::fstat(fd.get(), &st) != 0) return LastError();
    if (st.st_size == 0) {
      if (!WriteAll(fd.get(), header)) return LastError();
    } else {
      std::string head(header.size(), '\0');
      if (::pread(fd.get(), head.data(), head.size(), 0) !=
              static_cast<ssize_t>(head.size()) ||
          head != header) {
        // Lines mixed into another program's file could be read by
        // neither.
        return KadotagError::kNotAJournal;
      }
      // A line cut short is ended, so the next starts a line of its own.
      char last = '\n';
      if (::pread(fd.get(), &last, 1, st.st_size - 1) == 1 && last != '\n' &&
          !WriteAll(fd.get(), "\n")) {
        return LastError();
      }
    }
    impl_->fd = std::move(fd);
    impl_->sync.Watch(impl_->fd.get());
    return {};
  }
  return Errno(EBUSY);
}

std::error_code JournalStore::Append(std::string_view bytes) {
  if (WriteAll(impl_->fd.get(), bytes)) return {};
  return LastError();
}

// A failed fsync is not reported.
void JournalStore::Sync() { ::fsync(impl_->fd.get()); }

void JournalStore::Close() {
  // Watching stops before the descriptor is closed, because its number may then be given to
  // another file. Closing also lets go of the lock.
  impl_->sync.Watch(-1);
  impl_->fd.Reset();
}

uint64_t JournalStore::Size() const {
  struct stat st;
  if (::fstat(impl_->fd.get(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

// Turns the shared lock into an exclusive one without waiting. flock may drop the old lock before
// it grants the new one, and another run could rewrite the file in between, hence the look at the
// name.
bool JournalStore::HoldAlone() {
  return ::flock(impl_->fd.get(), LOCK_EX | LOCK_NB) == 0 &&
         StillNamed(impl_->fd.get(), path_);
}

std::error_code JournalStore::ReadLines(const EachJournalLine& each) const {
  return ReadAfterHeader(impl_->fd.get(), header_, each);
}

// Needs a successful HoldAlone first, or lines that other runs append meanwhile would be lost with
// the old file. Afterwards the descriptor still refers to the replaced file, so Open must come
// before the next Append.
std::error_code JournalStore::Rewrite(
    const std::function<bool(const JournalLine&)>& keep) {
  const std::string temp =
      *folder_ + "/" + std::string(kRewritePrefix) + std::to_string(::getpid());
  const UniqueFd out(
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
             0600));
  if (!out.valid()) return LastError();
  std::string text(header_);
  bool written = true;
  std::error_code error = ReadLines([&](const JournalLine& line) {
    if (!keep(line)) return;
    text.append(line.text).push_back('\n');
    if (text.size() >= kChunkBytes) {
      written = written && WriteAll(out.get(), text);
      text.clear();
    }
  });
  // The copy is on disk before it takes the journal's name, so a crash leaves either the old
  // journal or the complete new one.
  if (!error &&
      !(written && WriteAll(out.get(), text) && ::fsync(out.get()) == 0 &&
        ::rename(temp.c_str(), path_.c_str()) == 0)) {
    error = LastError();
  }
  if (error) {
    ::unlink(temp.c_str());
    return error;
  }
  // Syncing the folder makes the rename itself last. By then the new journal is in place, so a
  // failure here is not reported.
  const UniqueFd folder(
      ::open(folder_->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
  return {};
}

// Takes no lock and creates nothing. If a rewrite replaces the journal later, the reading goes on
// with the old file it holds open.
ErrorOr<JournalReading> JournalStore::OpenToRead(
    std::string_view header) const {
  if (!folder_) return std::errc::no_such_file_or_directory;
  auto impl = std::make_unique<JournalReading::Impl>();
  impl->header = header;
  impl->fd = UniqueFd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW |
                                                O_NOCTTY | O_NONBLOCK));
  struct stat st;
  if (!impl->fd.valid() || ::fstat(impl->fd.get(), &st) != 0) {
    return LastError();
  }
  if (!S_ISREG(st.st_mode)) return std::errc::invalid_argument;
  Lines lines(impl->fd.get());
  if (!BeginsWith(lines, header)) {
    if (lines.error()) return lines.error();
    return KadotagError::kNotAJournal;
  }
  return JournalReading(std::move(impl));
}

}  // namespace kadotag::platform
