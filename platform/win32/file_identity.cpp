/*
 * Identifies what a path names by volume serial number and file index, or gives nothing when a
 * step fails.
 */
#include "platform/win32/file_identity.h"

#include "platform/win32/ansi_names.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {

// Asks for no read or write access and shares everything, so that a file open elsewhere can still
// be identified.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  if (HoldsStandIn(path)) return std::nullopt;
  // Backup semantics open folders as well as files.
  const UniqueFile file(::CreateFileA(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(file.get(), &information)) {
    return std::nullopt;
  }
  FileIdentity identity;
  identity.volume = information.dwVolumeSerialNumber;
  // Widened before the shift, or the high half would be lost: high 1, low 2 gives 0x100000002.
  identity.index =
      (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  identity.folder =
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return identity;
}

}  // namespace kadotag::platform
