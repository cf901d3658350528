// The facts of a video file on Linux, from the portable readers: AVI, ISO
// base media and Matroska, told apart by the file's first bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "media/container.h"
#include "platform/files.h"
#include "platform/linux/last_error.h"
#include "platform/linux/pinned_file.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/video_read.h"
#include "platform/video.h"

namespace kadotag::platform {
namespace {

std::optional<VideoContainer> ContainerKind(media::Container container) {
  switch (container) {
    case media::Container::kRiffAvi:
      return VideoContainer::kAvi;
    case media::Container::kIsoBmff:
      return VideoContainer::kIsoBmff;
    case media::Container::kMatroska:
      return VideoContainer::kMatroska;
    case media::Container::kUnknown:
      break;
  }
  return std::nullopt;
}

}  // namespace

ErrorOr<VideoFacts> FactsOfOpenFile(int file, uint64_t file_size,
                                    std::string_view head) {
  // A read that ends short is taken for the end of the file only once a
  // read there answers nothing; past the size the file had when it was
  // opened, that answer needs no call.
  // The head, read before, serves what it holds.
  const auto read = media::ReadVideoFacts(
      [file, file_size](uint64_t offset, char* buffer, std::size_t size) {
        if (offset >= file_size) return std::size_t{0};
        for (;;) {
          const ssize_t n =
              ::pread(file, buffer, size, static_cast<off_t>(offset));
          if (n >= 0) return static_cast<std::size_t>(n);
          if (errno != EINTR) return std::size_t{0};
        }
      },
      head, head.size() == file_size);
  if (!read) return std::error_code();  // no video file of a kind read here
  const std::optional<VideoContainer> container =
      ContainerKind(read->container);
  if (!container) return std::error_code();
  VideoFacts facts;
  facts.width = static_cast<int32_t>(read->width);
  facts.height = static_cast<int32_t>(read->height);
  facts.codec = read->codec;
  facts.container = *container;
  return facts;
}

// The readers are the program's own: there is no library to make ready.
VideoLibrary::VideoLibrary() = default;
VideoLibrary::~VideoLibrary() = default;

VideoReader::VideoReader() = default;
VideoReader::~VideoReader() = default;

ErrorOr<VideoFacts> VideoReader::Facts(const PinnedFile& pinned) const {
  const PinnedFile::Impl& pin = pinned.impl();
  // Should anything else take the file's place after the pin, it is not
  // opened: a FIFO or a device is never opened at all.
  struct stat st;
  const UniqueFd fd = OpenRegularFile(pin.folder->get(), pin.name(), &st);
  if (!fd.valid()) return LastError();
  // No reason of the system's: another file has taken its place.
  if (st.st_dev != pin.device || st.st_ino != pin.inode) {
    return std::error_code();
  }
  return FactsOfOpenFile(fd.get(), static_cast<uint64_t>(st.st_size), {});
}

std::vector<std::string> CollectedExtensions() {
  return {".avi", ".mp4", ".m4v", ".mov", ".mkv", ".webm"};
}

}  // namespace kadotag::platform
