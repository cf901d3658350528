// The system services that app/, collect/ and rename/ use. Each backend
// (platform/linux/, platform/win32/) implements all of this; the build picks
// one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/path_syntax.h"

namespace kadotag::platform {

// --- Process -------------------------------------------------------------

// The arguments after the program's own name, in command-line order.
std::vector<std::string> Arguments();

// Full path of the running executable, never cut short.
std::string ModulePath();

// The path made absolute against the current folder where it is relative,
// cleaned where the system's own rules allow; empty when the current folder
// is needed and can't be found (the path then names nothing).
std::string AbsolutePath(const std::string& path);

// Delimiter, drive rule, lead bytes and forbidden name bytes of this system.
PathSyntax SystemPathSyntax();

// --- Conventions of this system -----------------------------------------

// How a run ended, for the process's exit status.
enum class Outcome {
  kDone,          // the batch ran to its end, or the user cancelled it
  kFileFailed,    // a file could not be opened or renamed, or a named path
                  // named nothing
  kUsageError,    // the command line was wrong
  kNoCodecTable,  // the codec table is missing or unreadable
  kNoDisplay,     // no box could be shown at all
};

// The exit status of the process for an outcome.
int ExitStatus(Outcome outcome);

struct CommandLine {
  // The paths to process, in command-line order.
  std::vector<std::string> paths;
  // Set when the command line asked for something other than a batch (help,
  // version) or was wrong; that has been answered already.
  std::optional<Outcome> answered;
};

// Reads the command line; table_path is the codec table in use, which the
// help names, with the program's own lines of the help: what a run without
// arguments shows, and when the exit status is 2.
CommandLine ReadCommandLine(const std::string& table_path,
                            const std::string& without_arguments,
                            const std::string& exit_status_two);

// The user's own codec table, read instead of the one beside the program
// when it exists; nothing where the system has no place for one.
std::optional<std::string> UserCodecTablePath();

// The lines of the about box that tell how to use the program, naming the
// codec table in use.
std::string UsageText(const std::string& table_path);

// What the codec-table error adds after its first line: the places looked
// at; empty where the box says enough without them.
std::string PlacesLookedAtText(const std::vector<std::string>& places);

// The user's language version of an English text of the program; the text
// itself where there is none.
const char* Translate(const char* english);

// --- National-language services -----------------------------------------

// Order of the work list: below zero, zero (the same path) or above zero.
// Letter case is ignored for the order.
int ComparePaths(std::string_view a, std::string_view b);

// Lower-cases in place as the system's ANSI lower-casing does (A-Z to a-z at
// least).
void LowerAnsi(std::string& text);

// Bytes from outside (a path, a FourCC, a codec name) made safe to put in a
// message box; identity wherever the box shows every byte harmlessly.
std::string ForDisplay(std::string_view bytes);

// --- File system ---------------------------------------------------------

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
// already bears the new name.
bool RenameNoReplace(const PinnedFile& file, const std::string& to);

// --- AVI reading ---------------------------------------------------------

struct AviFacts {
  int32_t width = 0;
  int32_t height = 0;
  std::string fourcc;  // 0 to 4 bytes
};

// Reads AVI files from construction to destruction (one per batch).
class AviReader {
 public:
  AviReader();
  ~AviReader();
  AviReader(const AviReader&) = delete;
  AviReader& operator=(const AviReader&) = delete;

  // The frame size and the first video stream's FourCC of the very file
  // that was pinned; nothing when it is no longer that file or when any of
  // them can't be read.
  std::optional<AviFacts> Facts(const PinnedFile& file) const;
};

}  // namespace kadotag::platform
