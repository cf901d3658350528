// The Windows program walks, probes and asks on its one thread, as it always
// has: no listings or reads ahead, and no count while it searches.
#include "platform/platform.h"

namespace kadotag::platform {

struct FolderPrefetch::Impl {};
FolderPrefetch::FolderPrefetch(const std::string&, bool) {}
FolderPrefetch::~FolderPrefetch() = default;

struct FileReadAhead::Impl {};
FileReadAhead::FileReadAhead() = default;
FileReadAhead::~FileReadAhead() = default;
void FileReadAhead::Expect(const std::string&) {}

struct SearchProgress::Impl {};
SearchProgress::SearchProgress() = default;
SearchProgress::~SearchProgress() = default;
bool SearchProgress::FolderSearched(std::size_t) { return true; }
void SearchProgress::Finish() {}
bool SearchProgress::cancelled() const { return false; }

}  // namespace kadotag::platform
