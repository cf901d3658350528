// Attributes, finds, whole-file reads and renames through the Win32 calls.
#include <new>

#include "platform/platform.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {
namespace {

DirEntry EntryOf(const WIN32_FIND_DATAA& data) {
  return DirEntry{data.cFileName, static_cast<uint32_t>(data.dwFileAttributes)};
}

// A find with the entry filter on top: find-first and find-next pass over
// the entries that the mask keeps out.
class FilteredFind {
 public:
  FilteredFind(const std::string& pattern, uint32_t mask) : mask_(mask) {
    find_.Reset(::FindFirstFileA(pattern.c_str(), &data_));
    // When find-first passes over every entry it met, it fails.
    if (find_.valid() && !SkipFiltered()) find_.Reset();
  }

  bool found() const { return find_.valid(); }
  DirEntry current() const { return EntryOf(data_); }

  // Moves to the next entry that passes; false at the end or on an error,
  // which a listing does not tell apart.
  bool Advance() {
    if (!find_.valid()) return false;
    if (!::FindNextFileA(find_.get(), &data_)) return false;
    return SkipFiltered();
  }

 private:
  bool SkipFiltered() {
    while (!PassesMask(data_.dwFileAttributes, mask_)) {
      if (!::FindNextFileA(find_.get(), &data_)) return false;
    }
    return true;
  }

  UniqueFind find_;
  WIN32_FIND_DATAA data_{};
  uint32_t mask_;
};

}  // namespace

std::optional<uint32_t> Attributes(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return static_cast<uint32_t>(attributes);
}

std::optional<DirEntry> FindEntry(const std::string& path, uint32_t mask) {
  const FilteredFind find(path, mask);
  if (!find.found()) return std::nullopt;
  return find.current();
}

struct FolderListing::Impl {
  Impl(const std::string& pattern, uint32_t mask) : find(pattern, mask) {}
  FilteredFind find;
  bool pending = false;  // current() is found but not yet handed out
};

FolderListing::FolderListing(const std::string& folder, uint32_t mask)
    : impl_(std::make_unique<Impl>(folder + "*.*", mask)) {
  impl_->pending = impl_->find.found();
}

FolderListing::~FolderListing() = default;

bool FolderListing::is_open() const { return impl_->find.found(); }

std::optional<FolderId> FolderListing::identity() const {
  // The path limit ends a walk round a folder link here.
  return std::nullopt;
}

std::optional<DirEntry> FolderListing::Next() {
  if (!impl_->pending && !impl_->find.Advance()) return std::nullopt;
  impl_->pending = false;
  return impl_->find.current();
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  std::string bytes;
  LARGE_INTEGER size;
  if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
      static_cast<uint64_t>(size.QuadPart) < bytes.max_size()) {
    // A text that can't be held is a failure to read, not a crash.
    try {
      bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
  }
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
      return std::nullopt;
    }
    if (n == 0) return bytes;
    try {
      bytes.append(buffer, n);
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
  }
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  // MoveFileA fails where a file or folder of the new name exists.
  return ::MoveFileA(from.c_str(), to.c_str()) != FALSE;
}

}  // namespace kadotag::platform
