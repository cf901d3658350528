// The facts of an AVI file on Linux, from the portable RIFF header reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "media/fourcc.h"
#include "media/riff_avi.h"
#include "platform/avi.h"
#include "platform/files.h"
#include "platform/linux/last_error.h"
#include "platform/linux/pinned_file.h"
#include "platform/linux/unique_fd.h"

namespace kadotag::platform {
namespace {

using media::kFormatBytes;
using media::ReadAviHeader;

// Serves the header's reads from one read of the file's start, which holds
// the whole header of an ordinary file.
class HeadCachedFile {
 public:
  explicit HeadCachedFile(int fd)
      : fd_(fd), head_size_(ReadSome(0, head_.get(), kHeadBytes)) {}

  std::size_t Read(uint64_t offset, char* buffer, std::size_t size) const {
    if (offset + size <= head_size_) {
      std::memcpy(buffer, head_.get() + offset, size);
      return size;
    }
    return ReadSome(offset, buffer, size);
  }

 private:
  std::size_t ReadSome(uint64_t offset, char* buffer, std::size_t size) const {
    for (;;) {
      const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return 0;
    }
  }

  static constexpr std::size_t kHeadBytes = 16384;
  int fd_;
  // Left uninitialised: only the bytes read are ever used.
  std::unique_ptr<char[]> head_{new char[kHeadBytes]};
  std::size_t head_size_;
};

}  // namespace

AviReader::AviReader() = default;
AviReader::~AviReader() = default;

ErrorOr<AviFacts> AviReader::Facts(const PinnedFile& pinned) const {
  const PinnedFile::Impl& pin = pinned.impl();
  // Should anything else take the file's place after the pin, it is not
  // opened: a FIFO or a device is never opened at all.
  struct stat st;
  const UniqueFd fd = OpenRegularFile(pin.folder->get(), pin.name.c_str(), &st);
  if (!fd.valid()) return LastError();
  // No reason of the system's: another file has taken its place.
  if (st.st_dev != pin.device || st.st_ino != pin.inode) {
    return std::error_code();
  }
  const HeadCachedFile file(fd.get());
  const auto header =
      ReadAviHeader([&file](uint64_t offset, char* buffer, std::size_t size) {
        return file.Read(offset, buffer, size);
      });
  // A longer format (palette, codec data) gives its first 40 bytes.
  if (!header || !header->has_video ||
      header->video_format.size() < kFormatBytes) {
    return std::error_code();  // no AVI file with video
  }
  AviFacts facts;
  facts.width = static_cast<int32_t>(header->width);
  facts.height = static_cast<int32_t>(header->height);
  facts.fourcc = media::FourccText(reinterpret_cast<const unsigned char*>(
      header->video_format.data() + media::kCompressionOffset));
  return facts;
}

}  // namespace kadotag::platform
