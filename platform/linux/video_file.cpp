// The facts of a video file on Linux, from the portable readers: AVI, ISO
// base media, Matroska, MPEG transport and program streams and Ogg, told
// apart by the file's first bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "media/container.h"
#include "platform/files.h"
#include "platform/linux/last_error.h"
#include "platform/linux/pinned_file.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/video_read.h"
#include "platform/video.h"

namespace kadotag::platform {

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
  // No video file of a kind read here.
  if (!read || read->container == media::Container::kUnknown) {
    return KadotagError::kNotAVideo;
  }
  // A size of 0 would name nothing (the Windows program, bound to what the
  // system's AVI library says, names it all the same).
  constexpr uint32_t kLargest = std::numeric_limits<int32_t>::max();
  if (read->width == 0 || read->height == 0 || read->width > kLargest ||
      read->height > kLargest) {
    return KadotagError::kNoFrameSize;
  }
  return *read;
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
  // Another file has taken its place.
  if (st.st_dev != pin.device || st.st_ino != pin.inode) {
    return KadotagError::kFileChanged;
  }
  return FactsOfOpenFile(fd.get(), static_cast<uint64_t>(st.st_size), {});
}

std::vector<std::string> CollectedExtensions() {
  // The one list: the help shows it, and a test holds the README and the
  // manual pages to it.
  return {".avi",  ".mp4",  ".m4v", ".mov",  ".3gp", ".3g2",
          ".mkv",  ".webm", ".wmv", ".asf",  ".flv", ".ts",
          ".m2ts", ".mts",  ".mpg", ".mpeg", ".vob", ".ogv"};
}

}  // namespace kadotag::platform
