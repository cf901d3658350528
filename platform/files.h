// Files and folders: attributes, finding and listing, pinning and
// renaming.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kadotag::platform {

inline constexpr uint32_t kAttrReadOnly = 1;
inline constexpr uint32_t kAttrHidden = 2;
inline constexpr uint32_t kAttrSystem = 4;
inline constexpr uint32_t kAttrVolume = 8;
inline constexpr uint32_t kAttrDirectory = 16;
inline constexpr uint32_t kAttrArchive = 32;

// Masks for the find filter: an entry carrying hidden, system, volume or
// directory where the mask lacks it is passed over.
inline constexpr uint32_t kMaskAll = 63;
inline constexpr uint32_t kMaskNoVolume = 55;

// Whether the find's filter lets an entry with these attributes through.
inline bool PassesMask(uint32_t attributes, uint32_t mask) {
  constexpr uint32_t filtered =
      kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory;
  return (attributes & filtered & ~mask) == 0;
}

// Attribute bits of a path, or nothing when they can't be read.
std::optional<uint32_t> Attributes(const std::string& path);

struct DirEntry {
  std::string name;  // the on-disk (long) name
  uint32_t attributes = 0;
};

// The entry that path names (the last component may be written in another
// form the system accepts for it), or nothing. Fails for a path that ends in
// a delimiter.
std::optional<DirEntry> FindEntry(const std::string& path, uint32_t mask);

// Identity of a folder on disk, where the system can tell it cheaply.
using FolderId = std::pair<uint64_t, uint64_t>;

// Lists the folders below root on other threads while a walk of root runs,
// ahead of it, and hands each finished listing to the walk's FolderListing
// of that folder; a listing not to be had that way the FolderListing reads
// itself. What the walk finds, and in what order, is what it would find on
// its own. The threads end when the object goes.
class FolderPrefetch {
 public:
  // Threads start once a read has had to wait for the disk, or with
  // at_once, at once (to try the threads on a tree in the caches).
  explicit FolderPrefetch(const std::string& root, bool at_once = false);
  ~FolderPrefetch();
  FolderPrefetch(const FolderPrefetch&) = delete;
  FolderPrefetch& operator=(const FolderPrefetch&) = delete;

  struct Impl;

 private:
  friend class FolderListing;
  std::unique_ptr<Impl> impl_;
};

// The entries of one folder, "." and ".." included where the system lists
// them. The listing is released when the object goes.
class FolderListing {
 public:
  // folder ends in the delimiter. With prefetch, the listing may come from
  // the prefetch of a walk that folder lies in.
  FolderListing(const std::string& folder, uint32_t mask,
                FolderPrefetch* prefetch = nullptr);
  ~FolderListing();
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  bool is_open() const;
  std::optional<FolderId> identity() const;
  std::optional<DirEntry> Next();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Identity of the folder a path names, where the system can tell it.
std::optional<FolderId> FolderIdentity(const std::string& folder);

// Brings the start of files that are soon to be probed into the system's
// caches on another thread, while the batch waits for an answer. A hint
// only: the probe still reads each file at its turn. The thread ends when
// the object goes.
class FileReadAhead {
 public:
  FileReadAhead();
  ~FileReadAhead();
  FileReadAhead(const FileReadAhead&) = delete;
  FileReadAhead& operator=(const FileReadAhead&) = delete;

  void Expect(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The text of a file: its bytes up to the first NUL byte. Nothing when it
// can't be opened or read, or when its text runs past max_bytes.
std::optional<std::string> ReadTextFile(const std::string& path,
                                        std::size_t max_bytes);

// A file as it was found for probing: which file the path named then, and
// where the system allows, a hold on its folder. A later rename acts on that
// very file or on nothing, whatever the path has come to name meanwhile.
class PinnedFile {
 public:
  // Nothing when the path names no file that could be probed. A neighbour
  // pinned before in the same folder lends its hold on the folder, so the
  // files of one folder share one.
  static std::optional<PinnedFile> Pin(const std::string& path,
                                       const PinnedFile* neighbour = nullptr);

  PinnedFile(PinnedFile&&) noexcept;
  PinnedFile& operator=(PinnedFile&&) noexcept;
  ~PinnedFile();

  const std::string& path() const;

  struct Impl;
  explicit PinnedFile(std::unique_ptr<Impl> impl);
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Renames the pinned file to the full path to, in the same folder, while
// the file's path still names it; never replaces a file or folder that
// already bears the new name. On failure, reason (where given) receives why
// in the system's own words, where the system tells.
bool RenameNoReplace(const PinnedFile& file, const std::string& to,
                     std::string* reason = nullptr);

// The longest name, in bytes, that the pinned file's folder takes; nothing
// where the system can't tell.
std::optional<std::size_t> NameLengthLimit(const PinnedFile& file);

// Whether an entry of the pinned file's folder, of any kind, bears name.
bool NameTaken(const PinnedFile& file, const std::string& name);

}  // namespace kadotag::platform
