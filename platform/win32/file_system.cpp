// Kinds, finds and text-file reads through the Win32 calls.
#include <algorithm>
#include <new>
#include <string_view>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/find_filter.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {
namespace {

// The finds list in Unicode: the ANSI finds would hand over a look-alike of
// a name the code page can't hold, even one that another file bears.
FoundEntry EntryOf(const WIN32_FIND_DATAW& data) {
  return FoundEntry{StrictAnsi(data.cFileName),
                    static_cast<uint32_t>(data.dwFileAttributes)};
}

EntryKind KindOfAttributes(uint32_t attributes) {
  return (attributes & kAttrDirectory) != 0 ? EntryKind::kFolder
                                            : EntryKind::kFile;
}

// A find with the entry filter on top: find-first and find-next pass over
// the entries that the mask keeps out.
class FilteredFind {
 public:
  FilteredFind(const std::string& pattern, uint32_t mask) : mask_(mask) {
    // Windows refuses a pattern past MAX_PATH (with its NUL) unless a
    // program opts into long paths; wine takes it. Counted in the UTF-16
    // units the ANSI find converted its pattern to (a double-byte character
    // is one), so a walk passes over a folder that deep everywhere alike.
    const std::optional<std::wstring> wide = Wide(pattern);
    if (!wide || wide->size() + 1 > MAX_PATH || HoldsStandIn(pattern)) return;
    find_.Reset(::FindFirstFileW(wide->c_str(), &data_));
    // When find-first passes over every entry it met, it fails.
    if (find_.valid() && !SkipFiltered()) find_.Reset();
  }

  bool found() const { return find_.valid(); }
  FoundEntry current() const { return EntryOf(data_); }

  // Moves to the next entry that passes; false at the end or on an error,
  // which a listing does not tell apart.
  bool Advance() {
    if (!find_.valid()) return false;
    if (!::FindNextFileW(find_.get(), &data_)) return false;
    return SkipFiltered();
  }

 private:
  bool SkipFiltered() {
    while (!PassesMask(data_.dwFileAttributes, mask_)) {
      if (!::FindNextFileW(find_.get(), &data_)) return false;
    }
    return true;
  }

  UniqueFind find_;
  WIN32_FIND_DATAW data_{};
  uint32_t mask_;
};

std::optional<FolderId> IdOfFolder(const std::string& path) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity || !identity->folder) return std::nullopt;
  return FolderId{identity->volume, identity->index};
}

}  // namespace

ErrorOr<EntryKind> KindOf(const std::string& path) {
  if (HoldsStandIn(path)) return std::errc::no_such_file_or_directory;
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  return KindOfAttributes(attributes);
}

ErrorOr<FoundEntry> FindEntry(const std::string& path, uint32_t mask) {
  const PathSyntax syntax = SystemPathSyntax();
  if (HoldsStandIn(path) && !EndsInDelimiter(syntax, path)) {
    // A name given with a character the code page can't hold is never
    // looked up: it is taken for a file that can't be opened, so that it is
    // reported instead of passed over.
    return FoundEntry{std::string(FileNamePart(syntax, path)),
                      FILE_ATTRIBUTE_NORMAL};
  }
  const FilteredFind find(path, mask);
  if (!find.found()) return std::errc::no_such_file_or_directory;
  return find.current();
}

ErrorOr<DirEntry> FindEntry(const std::string& path) {
  ErrorOr<FoundEntry> found = FindEntry(path, kMaskAll);
  if (!found) return found.error();
  return DirEntry{std::move(found->name), KindOfAttributes(found->attributes)};
}

struct FolderListing::Impl {
  Impl(const std::string& folder, uint32_t mask)
      : folder(folder), find(folder + "*.*", mask), pending(find.found()) {}
  std::string folder;
  FilteredFind find;
  bool pending;  // current() is found but not yet handed out
};

FolderListing ListFolder(const std::string& folder, uint32_t mask) {
  return FolderListing(std::make_unique<FolderListing::Impl>(folder, mask));
}

FolderListing::FolderListing(const std::string& folder)
    : FolderListing(ListFolder(folder, kMaskNoVolume)) {}

FolderListing::FolderListing(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}
FolderListing::FolderListing(FolderListing&&) noexcept = default;
FolderListing& FolderListing::operator=(FolderListing&&) noexcept = default;
FolderListing::~FolderListing() = default;

// The walk lists each folder at its turn, on its one thread, as the Windows
// program always has.
struct FolderWalk::Impl {};
FolderWalk::FolderWalk(const std::string&) : impl_(std::make_unique<Impl>()) {}
FolderWalk::~FolderWalk() = default;

FolderListing FolderWalk::List(const std::string& folder) {
  return FolderListing(folder);
}

bool FolderListing::is_open() const { return impl_->find.found(); }

std::optional<FolderId> FolderListing::identity() const {
  return IdOfFolder(impl_->folder);
}

std::optional<DirEntry> FolderListing::Next() {
  if (!impl_->pending && !impl_->find.Advance()) return std::nullopt;
  impl_->pending = false;
  FoundEntry found = impl_->find.current();
  return DirEntry{std::move(found.name), KindOfAttributes(found.attributes)};
}

std::optional<FolderId> FolderIdentity(const std::string& folder) {
  return IdOfFolder(folder);
}

ErrorOr<std::string> ReadTextFile(const std::string& path,
                                  std::size_t max_bytes) {
  if (HoldsStandIn(path)) return std::errc::no_such_file_or_directory;
  const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return LastError();
  std::string text;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
      return LastError();
    }
    if (n == 0) return text;
    const std::string_view chunk(buffer, n);
    const std::size_t nul = chunk.find('\0');
    if (text.size() + std::min(nul, chunk.size()) > max_bytes) {
      return std::errc::file_too_large;
    }
    // A text that can't be held is a failure to read, not a crash.
    try {
      text.append(chunk.substr(0, nul));
    } catch (const std::bad_alloc&) {
      return std::errc::not_enough_memory;
    }
    // The text ends at its first NUL: the rest is never read.
    if (nul != std::string_view::npos) return text;
  }
}

}  // namespace kadotag::platform
