// Files and folders: their kinds, finding and listing, pinning and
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

#include "base/error_or.h"

namespace kadotag::platform {

// A folder, to be walked, or anything else, which counts as a file.
enum class EntryKind : uint8_t { kFile, kFolder };

// What path names, or why it names nothing.
ErrorOr<EntryKind> KindOf(const std::string& path);

struct DirEntry {
  std::string name;  // the on-disk (long) name
  EntryKind kind = EntryKind::kFile;
};

// The entry that path names, of any kind (the last component may be
// written in another form the system accepts for it), or why there is
// none. Fails for a path that ends in a delimiter.
ErrorOr<DirEntry> FindEntry(const std::string& path);

// Identity of a folder on disk, where the system can tell it cheaply.
using FolderId = std::pair<uint64_t, uint64_t>;

// The files and folders of one folder, "." and ".." included where the
// system lists them. The listing is released when the object goes.
class FolderListing {
 public:
  // folder ends in the delimiter.
  explicit FolderListing(const std::string& folder);
  FolderListing(FolderListing&&) noexcept;
  FolderListing& operator=(FolderListing&&) noexcept;
  ~FolderListing();

  bool is_open() const;
  std::optional<FolderId> identity() const;
  std::optional<DirEntry> Next();

  struct Impl;
  explicit FolderListing(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// One walk of the folders below root, from its start to its end. What the
// walk finds, and in what order, is what single listings would find; how
// the folders are read (ahead of the walk, on other threads) is the
// system's own affair.
class FolderWalk {
 public:
  explicit FolderWalk(const std::string& root);
  ~FolderWalk();
  FolderWalk(const FolderWalk&) = delete;
  FolderWalk& operator=(const FolderWalk&) = delete;

  // The listing of a folder of the walk; folder ends in the delimiter.
  FolderListing List(const std::string& folder);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Identity of the folder a path names, where the system can tell it.
std::optional<FolderId> FolderIdentity(const std::string& folder);

// The text of a file: its bytes up to the first NUL byte. Fails when it
// can't be opened or read, or when its text runs past max_bytes.
ErrorOr<std::string> ReadTextFile(const std::string& path,
                                  std::size_t max_bytes);

// A file as it was found for probing: which file the path named then, and
// where the system allows, a hold on its folder. A later rename acts on that
// very file or on nothing, whatever the path has come to name meanwhile.
class PinnedFile {
 public:
  // Fails when the path names no file that could be probed.
  static ErrorOr<PinnedFile> Pin(const std::string& path);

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
// already bears the new name. An empty reason where the system has none:
// the file is no longer the one pinned.
ErrorOr<Success> RenameNoReplace(const PinnedFile& file, const std::string& to);

// The longest name, in bytes, that the pinned file's folder takes; nothing
// where the system can't tell.
std::optional<std::size_t> NameLengthLimit(const PinnedFile& file);

// Whether an entry of the pinned file's folder, of any kind, bears name: at
// the time of the call, or of the file's probe where that looked for it.
bool NameTaken(const PinnedFile& file, const std::string& name);

}  // namespace kadotag::platform
