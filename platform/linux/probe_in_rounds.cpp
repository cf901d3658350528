// The steps are those of the probe of one file at a time (hold the folder,
// look at the name without opening it, reopen what was looked at, read),
// each taken for every file of the run before the next: a step's calls are
// then one round, one trip to the kernel where io_uring is had.
#include "platform/linux/probe_in_rounds.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string_view>

#include "media/bounded_reader.h"
#include "platform/linux/video_read.h"

namespace kadotag::platform {
namespace {

struct File {
  std::string path;
  std::string_view folder;     // within path, or "/"
  const char* name = nullptr;  // within path
  std::shared_ptr<const HeldFolder> hold;
  int own_folder = -1;   // the folder opened for this file, not yet held
  int at = -1;           // the name, looked at without opening it
  ino_t link_inode = 0;  // the name's own, where it is a link
  int fd = -1;           // the file opened for reading
  struct statx status {};
  char through_handle[16] = {};  // its descriptor's name in /proc/self/fd
  std::string_view head;
  std::error_code error;
  bool failed = false;

  void Fail(std::error_code reason) {
    error = reason;
    failed = true;
  }
  void Fail(int minus_errno) {
    Fail(std::error_code(-minus_errno, std::generic_category()));
  }
};

dev_t Device(const struct statx& status) {
  return makedev(status.stx_dev_major, status.stx_dev_minor);
}

IoCall OpenAt(int folder, const char* path, int flags) {
  IoCall call;
  call.kind = IoCall::Kind::kOpenAt;
  call.fd = folder;
  call.path = path;
  call.flags = flags;
  return call;
}

IoCall Statx(int folder, const char* path, int flags, struct statx* status) {
  IoCall call;
  call.kind = IoCall::Kind::kStatx;
  call.fd = folder;
  call.path = path;
  call.flags = flags;
  call.status = status;
  return call;
}

IoCall Close(int fd) {
  IoCall call;
  call.kind = IoCall::Kind::kClose;
  call.fd = fd;
  return call;
}

// A hold needs no right to list the folder, only to search it.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Local file systems, whose times this kernel sets at every change; a
// network or FUSE file system's come from elsewhere, late or coarse.
bool TimesShowChanges(int folder) {
  struct statfs fs;
  if (::fstatfs(folder, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// A change still to come takes the clock's time then, which is past this:
// a file whose change time is earlier and stays so has not changed since.
// A second and a tick are taken off: ext2 and ext3 (and ext4 with small
// inodes) keep whole seconds, and the kernel reads the clock its own way.
struct statx_timestamp ChangesFrom() {
  struct timespec now {};
  struct timespec tick {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
  constexpr int64_t kSecond = 1000000000;
  const int64_t nanoseconds = int64_t{now.tv_sec} * kSecond + now.tv_nsec -
                              kSecond -
                              (int64_t{tick.tv_sec} * kSecond + tick.tv_nsec);
  struct statx_timestamp from {};
  from.tv_sec = nanoseconds / kSecond;
  from.tv_nsec = static_cast<uint32_t>(nanoseconds % kSecond);
  return from;
}

constexpr unsigned kTimes = STATX_MTIME | STATX_CTIME;

bool Earlier(const struct statx_timestamp& a, const struct statx_timestamp& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Each file's folder held: the files of one folder in a run share the hold
// of its first, opened in the same round as the others' would have been.
void HoldFolders(IoRounds& rounds, std::vector<File>& files,
                 FolderHolds holds) {
  std::vector<IoCall> round;
  std::vector<std::size_t> whose;
  std::vector<std::size_t> first_of_folder(files.size(), 0);
  // The folders' own strings, for the calls: room for every one, so none
  // moves once a call points at it.
  std::vector<std::string> folders;
  folders.reserve(files.size());
  const File* previous = nullptr;
  for (std::size_t i = 0; i < files.size(); ++i) {
    File& file = files[i];
    if (file.failed) continue;
    if (previous && previous->folder == file.folder) {
      first_of_folder[i] = first_of_folder[previous - files.data()];
    } else {
      first_of_folder[i] = i;
      folders.emplace_back(file.folder);
      round.push_back(OpenAt(AT_FDCWD, folders.back().c_str(), kFolderFlags));
      whose.push_back(i);
    }
    previous = &file;
  }
  rounds.Run(round);

  std::vector<struct statx> seen(round.size());
  std::vector<IoCall> own_status;
  std::vector<std::size_t> own;
  for (std::size_t k = 0; k < round.size(); ++k) {
    File& file = files[whose[k]];
    if (round[k].result < 0) {
      file.Fail(round[k].result);
      continue;
    }
    file.own_folder = round[k].result;
    own_status.push_back(Statx(file.own_folder, "", AT_EMPTY_PATH, &seen[k]));
    own.push_back(k);
  }
  rounds.Run(own_status);
  for (std::size_t j = 0; j < own_status.size(); ++j) {
    const std::size_t k = own[j];
    File& file = files[whose[k]];
    auto fd = std::make_shared<HeldFolder>(UniqueFd(file.own_folder),
                                           std::string(file.folder));
    file.own_folder = -1;
    if (own_status[j].result < 0) {
      file.Fail(own_status[j].result);
      continue;
    }
    fd->device = Device(seen[k]);
    fd->inode = seen[k].stx_ino;
    if (holds == FolderHolds::kKept) {
      fd->times_show_changes = TimesShowChanges(fd->get());
    }
    file.hold = std::move(fd);
  }

  for (std::size_t i = 0; i < files.size(); ++i) {
    File& file = files[i];
    if (file.failed || first_of_folder[i] == i) continue;
    const File& first = files[first_of_folder[i]];
    if (first.hold) {
      file.hold = first.hold;
    } else {
      file.Fail(first.error);
    }
  }
}

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// A file the round could find no descriptor for, at the limit of open
// files, probed again alone now that the run's own are closed: a file that
// can be read is never reported for the number of others.
void ProbeAlone(ProbedInRound& out, const NewNameOf& new_name_of,
                FolderHolds holds) {
  ErrorOr<PinnedFile> pinned = PinBeside(out.path, nullptr);
  if (!pinned) {
    out.facts = pinned.error();
    return;
  }
  const VideoReader reader;
  out.facts = reader.Facts(*pinned);
  if (!out.facts) return;
  out.pin = std::make_unique<PinnedFile::Impl>(pinned->impl());
  if (new_name_of) {
    std::string new_name = new_name_of(out.path, *out.facts);
    if (!new_name.empty()) {
      const bool taken = NameTaken(*pinned, new_name);
      out.pin->looked = std::make_shared<PinnedFile::Impl::NameLooked>(
          PinnedFile::Impl::NameLooked{std::move(new_name), taken});
    }
  }
  if (holds == FolderHolds::kLetGo) out.pin->folder->LetGo();
}

}  // namespace

RoundProbe::RoundProbe(IoWay way)
    : rounds_(MakeIoRounds(way)),
      descriptors_(::open("/proc/self/fd", kFolderFlags)) {}

std::vector<ProbedInRound> RoundProbe::Probe(std::vector<std::string> paths,
                                             const NewNameOf& new_name_of,
                                             FolderHolds holds) {
  IoRounds& rounds = *rounds_;
  std::vector<File> files(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    File& file = files[i];
    file.path = std::move(paths[i]);
    const std::size_t slash = file.path.rfind('/');
    if (slash == std::string::npos || slash + 1 == file.path.size()) {
      file.Fail(std::make_error_code(std::errc::invalid_argument));
      continue;
    }
    file.folder = slash == 0 ? std::string_view("/")
                             : std::string_view(file.path).substr(0, slash);
    file.name = file.path.c_str() + slash + 1;
  }
  HoldFolders(rounds, files, holds);
  const struct statx_timestamp changes_from = ChangesFrom();

  // Room for the largest round, two calls a file: no round grows.
  std::vector<IoCall> round;
  std::vector<File*> whose;
  std::vector<IoCall> next;
  std::vector<File*> next_whose;
  round.reserve(2 * files.size());
  whose.reserve(files.size());
  next.reserve(2 * files.size());
  next_whose.reserve(files.size());

  // The names looked at without opening anything: a device or FIFO opened
  // even for a moment may do more than be read. A link is looked at itself
  // first, so that a link later put in its place is not taken for it.
  for (File& file : files) {
    if (file.failed) continue;
    round.push_back(
        OpenAt(file.hold->get(), file.name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    whose.push_back(&file);
  }
  rounds.Run(round);
  for (std::size_t k = 0; k < round.size(); ++k) {
    if (round[k].result < 0) {
      whose[k]->Fail(round[k].result);
      continue;
    }
    whose[k]->at = round[k].result;
    next.push_back(Statx(whose[k]->at, "", AT_EMPTY_PATH, &whose[k]->status));
    next_whose.push_back(whose[k]);
  }
  rounds.Run(next);
  // Links are few: each is followed on its own.
  for (std::size_t k = 0; k < next.size(); ++k) {
    File& file = *next_whose[k];
    if (next[k].result < 0 || !S_ISLNK(file.status.stx_mode)) continue;
    file.link_inode = file.status.stx_ino;
    ::close(file.at);
    file.at = ::openat(file.hold->get(), file.name, O_PATH | O_CLOEXEC);
    next[k].result = file.at < 0 ? -errno
                     : ::statx(file.at, "", AT_EMPTY_PATH,
                               STATX_TYPE | STATX_INO | STATX_SIZE |
                                   STATX_MTIME | STATX_CTIME,
                               &file.status) == 0
                         ? 0
                         : -errno;
  }

  // Only a regular file is reopened, through the handle that looked at
  // it: the very file checked, whatever the name has come to hold.
  round.clear();
  whose.clear();
  for (std::size_t k = 0; k < next.size(); ++k) {
    File& file = *next_whose[k];
    if (next[k].result < 0) {
      file.Fail(next[k].result);
      continue;
    }
    const mode_t mode = file.status.stx_mode;
    if (!S_ISREG(mode)) {
      file.Fail(S_ISDIR(mode) ? -EISDIR : -EINVAL);
      continue;
    }
    *std::to_chars(file.through_handle,
                   file.through_handle + sizeof file.through_handle - 1,
                   file.at)
         .ptr = '\0';
    round.push_back(
        OpenAt(descriptors_.get(), file.through_handle, kReadFlags));
    whose.push_back(&file);
  }
  if (descriptors_.valid()) {
    RunEach(round);
  } else {
    for (IoCall& call : round) call.result = -ENOENT;
  }

  // Each file's head read, and the handles that looked closed.
  if (head_room_ < files.size()) {
    heads_.reset(new char[files.size() * media::kWindowBytes]);
    head_room_ = files.size();
  }
  next.clear();
  next_whose.clear();
  for (std::size_t k = 0; k < round.size(); ++k) {
    File& file = *whose[k];
    if (round[k].result >= 0) {
      file.fd = round[k].result;
    } else if (round[k].result == -ENOENT) {
      // No /proc: the name opened again, which must still be that file.
      struct stat st;
      const UniqueFd fd = OpenRegularFile(file.hold->get(), file.name, &st);
      if (!fd.valid()) {
        file.Fail(-errno);
        continue;
      }
      if (st.st_dev != Device(file.status) ||
          st.st_ino != file.status.stx_ino) {
        file.Fail(KadotagError::kFileChanged);
        continue;
      }
      file.fd = ::dup(fd.get());
      if (file.fd < 0) {
        file.Fail(-errno);
        continue;
      }
    } else {
      file.Fail(round[k].result);
      continue;
    }
    const std::size_t room =
        std::min<uint64_t>(file.status.stx_size, media::kWindowBytes);
    if (room == 0) continue;
    IoCall read;
    read.kind = IoCall::Kind::kRead;
    read.fd = file.fd;
    read.buffer = heads_.get() + (&file - files.data()) * media::kWindowBytes;
    read.size = static_cast<unsigned>(room);
    next.push_back(read);
    next_whose.push_back(&file);
  }
  for (File& file : files) {
    if (file.at >= 0) next.push_back(Close(file.at));
    file.at = -1;
  }
  rounds.Run(next);
  for (std::size_t k = 0; k < next_whose.size(); ++k) {
    // A failed read leaves the reading to the reader, which fails alike.
    next_whose[k]->head = std::string_view(
        next[k].buffer,
        next[k].result >= 0 ? static_cast<std::size_t>(next[k].result) : 0);
  }

  // The facts; with the handles closed, each new name looked for in the
  // folder held.
  std::vector<ProbedInRound> probed(files.size());
  std::vector<std::string> new_names(new_name_of ? files.size() : 0);
  std::vector<struct statx> new_name_status(new_names.size());
  std::vector<std::size_t> looked_for;
  std::vector<bool> taken(new_names.size());
  round.clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    File& file = files[i];
    ProbedInRound& out = probed[i];
    if (!file.failed) {
      out.facts = FactsOfOpenFile(file.fd, file.status.stx_size, file.head);
      if (out.facts && new_name_of) {
        new_names[i] = new_name_of(file.path, *out.facts);
        if (!new_names[i].empty()) {
          round.push_back(Statx(file.hold->get(), new_names[i].c_str(),
                                AT_SYMLINK_NOFOLLOW, &new_name_status[i]));
          looked_for.push_back(i);
        }
      }
    } else {
      out.facts = file.error;
    }
    if (file.fd >= 0) round.push_back(Close(file.fd));
  }
  rounds.Run(round);
  for (std::size_t k = 0, i = 0; k < round.size(); ++k) {
    if (round[k].kind != IoCall::Kind::kStatx) continue;
    taken[looked_for[i++]] = round[k].result == 0;
  }

  for (std::size_t i = 0; i < files.size(); ++i) {
    File& file = files[i];
    ProbedInRound& out = probed[i];
    if (out.facts) {
      auto pin = std::make_unique<PinnedFile::Impl>();
      pin->name_at = static_cast<uint32_t>(file.name - file.path.c_str());
      pin->folder = std::move(file.hold);
      pin->device = Device(file.status);
      pin->inode = file.status.stx_ino;
      pin->link_inode = file.link_inode;
      pin->path = file.path;
      if (!new_names.empty() && !new_names[i].empty()) {
        pin->looked = std::make_shared<PinnedFile::Impl::NameLooked>(
            PinnedFile::Impl::NameLooked{std::move(new_names[i]), taken[i]});
      }
      if (holds == FolderHolds::kLetGo) {
        pin->folder->LetGo();
      } else if (pin->folder->times_show_changes &&
                 (file.status.stx_mask & kTimes) == kTimes &&
                 Earlier(file.status.stx_ctime, changes_from)) {
        SeenFile& seen = out.seen.emplace();
        seen.size = file.status.stx_size;
        seen.modified = file.status.stx_mtime;
        seen.changed = file.status.stx_ctime;
      }
      out.pin = std::move(pin);
    }
    out.path = std::move(file.path);
  }
  for (ProbedInRound& out : probed) {
    if (!out.facts &&
        (out.facts.error() == std::errc::too_many_files_open ||
         out.facts.error() == std::errc::too_many_files_open_in_system)) {
      ProbeAlone(out, new_name_of, holds);
    }
  }
  return probed;
}

}  // namespace kadotag::platform
