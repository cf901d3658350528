// The system services that app/, collect/ and rename/ use. Each backend
// (platform/posix/, platform/win32/) implements all of this; the build picks
// one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/path_syntax.h"

namespace kadotag::platform {

// --- Process -------------------------------------------------------------

// The program's application object, alive for the whole run: on Windows the
// hidden top-level window that owns every message box.
class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
};

// The arguments after the program's own name, in command-line order: main's
// argc and argv, where the system has no truer source of its own.
std::vector<std::string> Arguments(int argc, char** argv);

// Full path of the running executable, never cut short; empty when it can't
// be found.
std::string ModulePath();

// The path made absolute against the current folder where it is relative,
// cleaned where the system's own rules allow, never so that it names another
// file; empty when the current folder is needed and can't be found (the path
// then names nothing).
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

// Reads the command line from the arguments; table_path is the codec table
// in use, which the help names. Where the program can't find its own folder,
// and so its codec table, the run ends here too.
CommandLine ReadCommandLine(const std::string& table_path,
                            std::vector<std::string> arguments);

// The user's own codec table, read instead of the one beside the program
// when it exists; nothing where the system has no place for one.
std::optional<std::string> UserCodecTablePath();

// The lines of the about box that tell how to use the program, naming the
// codec table in use.
std::string UsageText(const std::string& table_path);

// What the codec-table error adds after its first line: the places looked
// at; empty where the box says enough without them.
std::string PlacesLookedAtText(const std::vector<std::string>& places);

// Tells the user that a named path names nothing (path as it was given).
void ReportMissingPath(const std::string& path);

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

// --- Message box ---------------------------------------------------------

inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbDefButton2 = 0x100;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows a modal box and answers the id of the button pressed, or 0 when the
// box could not be shown.
int ShowMessageBox(const std::string& text, const std::string& caption,
                   unsigned style);

// A live count of the folders searched and the AVI files found while the
// batch collects its files, where the user can see it (only once collecting
// takes a while); gone by Finish or when the object goes.
class SearchProgress {
 public:
  SearchProgress();
  ~SearchProgress();
  SearchProgress(const SearchProgress&) = delete;
  SearchProgress& operator=(const SearchProgress&) = delete;

  // One more folder searched, with the AVI files found in it; false once the
  // user has asked to stop.
  bool FolderSearched(std::size_t avi_files);
  void Finish();
  bool cancelled() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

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

// Ready for the AVI calls from construction to destruction (one per batch).
class AviLibrary {
 public:
  AviLibrary();
  ~AviLibrary();
  AviLibrary(const AviLibrary&) = delete;
  AviLibrary& operator=(const AviLibrary&) = delete;
};

struct AviFileInfo {
  uint32_t width = 0;
  uint32_t height = 0;
};

using AviFormat = std::array<unsigned char, 40>;

// The first video stream of an open AVI file; released on destruction.
class AviStream {
 public:
  AviStream(AviStream&&) noexcept;
  AviStream& operator=(AviStream&&) noexcept;
  ~AviStream();

  // The first 40 bytes of the stream's format (a BITMAPINFOHEADER).
  std::optional<AviFormat> ReadFormat();

  struct Impl;
  explicit AviStream(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// An AVI file open for reading; released on destruction.
class AviFile {
 public:
  AviFile(AviFile&&) noexcept;
  AviFile& operator=(AviFile&&) noexcept;
  ~AviFile();

  // Fails unless it opens the very file that was pinned.
  static std::optional<AviFile> Open(const PinnedFile& file);
  std::optional<AviFileInfo> Info();
  std::optional<AviStream> FirstVideoStream();

  struct Impl;
  explicit AviFile(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kadotag::platform
