// The facts of an AVI file through the system's AVIFile library.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "media/bitmap_info_header.h"
#include "platform/files.h"
#include "platform/video.h"
#include "platform/win32/handles.h"
#include "platform/win32/pinned_file.h"

// After windows.h, which vfw.h expects.
#include <vfw.h>

namespace kadotag::platform {
namespace {

// The size that AVIFileInfoA is given; the record holds only 32-bit fields
// and characters, so it is the same for 32- and 64-bit programs.
static_assert(sizeof(AVIFILEINFOA) == 108);

template <typename Interface, ULONG(WINAPI* Release)(Interface)>
struct AviTraits {
  using Handle = Interface;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { Release(handle); }
};
using UniqueAviFile = UniqueHandle<AviTraits<PAVIFILE, AVIFileRelease>>;
using UniqueAviStream = UniqueHandle<AviTraits<PAVISTREAM, AVIStreamRelease>>;

// The head of a stream's format: its BITMAPINFOHEADER.
using Format = std::array<unsigned char, media::kBitmapInfoHeaderBytes>;
static_assert(sizeof(BITMAPINFOHEADER) == std::tuple_size_v<Format>);

std::optional<Format> ReadFormat(PAVISTREAM stream) {
  Format format{};
  LONG size = static_cast<LONG>(format.size());
  const HRESULT result = ::AVIStreamReadFormat(stream, 0, format.data(), &size);
  if (result == 0) return format;
  if (result != AVIERR_BUFFERTOOSMALL) return std::nullopt;

  // A palette or codec data behind the header: read the whole format and
  // keep its head.
  LONG whole = 0;
  if (::AVIStreamReadFormat(stream, 0, nullptr, &whole) != 0 ||
      whole < static_cast<LONG>(format.size())) {
    return std::nullopt;
  }
  std::vector<unsigned char> buffer(static_cast<std::size_t>(whole));
  if (::AVIStreamReadFormat(stream, 0, buffer.data(), &whole) != 0) {
    return std::nullopt;
  }
  std::copy_n(buffer.begin(), format.size(), format.begin());
  return format;
}

}  // namespace

VideoLibrary::VideoLibrary() { ::AVIFileInit(); }
VideoLibrary::~VideoLibrary() { ::AVIFileExit(); }

VideoReader::VideoReader() = default;
VideoReader::~VideoReader() = default;

ErrorOr<VideoFacts> VideoReader::Facts(const PinnedFile& pinned) const {
  UniqueAviFile file;
  {
    PAVIFILE opened = nullptr;
    if (::AVIFileOpenA(&opened, pinned.path().c_str(), OF_SHARE_DENY_NONE,
                       nullptr) != 0) {
      return KadotagError::kNotAVideo;
    }
    file.Reset(opened);
  }
  // The library opens by path: whatever it opened, the path must still name
  // the pinned file once it is open.
  if (!StillPinned(pinned.impl())) return KadotagError::kFileChanged;
  AVIFILEINFOA info{};
  if (::AVIFileInfoA(file.get(), &info, sizeof info) != 0) {
    return KadotagError::kNotAVideo;
  }
  UniqueAviStream stream;
  {
    PAVISTREAM opened = nullptr;
    if (::AVIFileGetStream(file.get(), &opened, streamtypeVIDEO, 0) != 0) {
      return KadotagError::kNotAVideo;
    }
    stream.Reset(opened);
  }
  const std::optional<Format> format = ReadFormat(stream.get());
  if (!format) return KadotagError::kNotAVideo;
  VideoFacts facts;
  facts.width = info.dwWidth;
  facts.height = info.dwHeight;
  facts.codec = media::CompressionFourcc(std::string_view(
      reinterpret_cast<const char*>(format->data()), format->size()));
  facts.container = media::Container::kRiffAvi;
  return facts;
}

std::vector<std::string> CollectedExtensions() { return {".avi"}; }

}  // namespace kadotag::platform
