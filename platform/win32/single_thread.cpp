// The Windows program walks, probes and asks on its one thread, as it always
// has: no listings or reads ahead.
#include "platform/files.h"

namespace kadotag::platform {

struct FolderPrefetch::Impl {};
FolderPrefetch::FolderPrefetch(const std::string&, bool) {}
FolderPrefetch::~FolderPrefetch() = default;

struct FileReadAhead::Impl {};
FileReadAhead::FileReadAhead() = default;
FileReadAhead::~FileReadAhead() = default;
void FileReadAhead::Expect(const std::string&) {}

}  // namespace kadotag::platform
