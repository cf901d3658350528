// The AVI calls on Linux, over the project's own RIFF header reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/platform.h"
#include "platform/posix/pinned_file.h"
#include "platform/posix/riff_avi.h"
#include "platform/posix/unique_fd.h"

namespace kadotag::platform {
namespace {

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

AviLibrary::AviLibrary() = default;
AviLibrary::~AviLibrary() = default;

struct AviFile::Impl {
  AviHeader header;
};

struct AviStream::Impl {
  std::string format;
};

AviFile::AviFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AviFile::AviFile(AviFile&&) noexcept = default;
AviFile& AviFile::operator=(AviFile&&) noexcept = default;
AviFile::~AviFile() = default;

AviStream::AviStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AviStream::AviStream(AviStream&&) noexcept = default;
AviStream& AviStream::operator=(AviStream&&) noexcept = default;
AviStream::~AviStream() = default;

std::optional<AviFile> AviFile::Open(const PinnedFile& pinned) {
  const PinnedFile::Impl& pin = pinned.impl();
  // Should anything else take the file's place after the pin, it is not
  // opened: a FIFO or a device is never opened at all.
  struct stat st;
  const UniqueFd fd = OpenRegularFile(pin.folder->get(), pin.name.c_str(), &st);
  if (!fd.valid() || st.st_dev != pin.device || st.st_ino != pin.inode) {
    return std::nullopt;
  }
  const HeadCachedFile file(fd.get());
  auto header =
      ReadAviHeader([&file](uint64_t offset, char* buffer, std::size_t size) {
        return file.Read(offset, buffer, size);
      });
  if (!header) return std::nullopt;
  return AviFile(std::make_unique<Impl>(Impl{std::move(*header)}));
}

std::optional<AviFileInfo> AviFile::Info() {
  return AviFileInfo{impl_->header.width, impl_->header.height};
}

std::optional<AviStream> AviFile::FirstVideoStream() {
  if (!impl_->header.has_video) return std::nullopt;
  return AviStream(std::make_unique<AviStream::Impl>(
      AviStream::Impl{impl_->header.video_format}));
}

std::optional<AviFormat> AviStream::ReadFormat() {
  // A longer format (palette, codec data) gives its first 40 bytes.
  if (impl_->format.size() < kFormatBytes) return std::nullopt;
  AviFormat format;
  std::copy_n(impl_->format.begin(), kFormatBytes, format.begin());
  return format;
}

}  // namespace kadotag::platform
