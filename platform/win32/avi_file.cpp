// The AVI calls through the system's AVIFile library.
#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/handles.h"
#include "platform/win32/pinned_file.h"

// After windows.h, which vfw.h expects.
#include <vfw.h>

namespace kadotag::platform {
namespace {

// The size that AVIFileInfoA is given; the record holds only 32-bit fields
// and characters, so it is the same for 32- and 64-bit programs.
static_assert(sizeof(AVIFILEINFOA) == 108);
static_assert(sizeof(BITMAPINFOHEADER) == std::tuple_size_v<AviFormat>);

template <typename Interface, ULONG(WINAPI* Release)(Interface)>
struct AviTraits {
  using Handle = Interface;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { Release(handle); }
};
using UniqueAviFile = UniqueHandle<AviTraits<PAVIFILE, AVIFileRelease>>;
using UniqueAviStream = UniqueHandle<AviTraits<PAVISTREAM, AVIStreamRelease>>;

}  // namespace

AviLibrary::AviLibrary() { ::AVIFileInit(); }
AviLibrary::~AviLibrary() { ::AVIFileExit(); }

struct AviFile::Impl {
  UniqueAviFile file;
};

struct AviStream::Impl {
  UniqueAviStream stream;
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
  PAVIFILE file = nullptr;
  if (::AVIFileOpenA(&file, pinned.path().c_str(), OF_SHARE_DENY_NONE,
                     nullptr) != 0) {
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  impl->file.Reset(file);
  // The library opens by path: whatever it opened, the path must still name
  // the pinned file once it is open.
  if (!StillPinned(pinned.impl())) return std::nullopt;
  return AviFile(std::move(impl));
}

std::optional<AviFileInfo> AviFile::Info() {
  AVIFILEINFOA info{};
  if (::AVIFileInfoA(impl_->file.get(), &info, sizeof info) != 0) {
    return std::nullopt;
  }
  return AviFileInfo{info.dwWidth, info.dwHeight};
}

std::optional<AviStream> AviFile::FirstVideoStream() {
  PAVISTREAM stream = nullptr;
  if (::AVIFileGetStream(impl_->file.get(), &stream, streamtypeVIDEO, 0) != 0) {
    return std::nullopt;
  }
  auto impl = std::make_unique<AviStream::Impl>();
  impl->stream.Reset(stream);
  return AviStream(std::move(impl));
}

std::optional<AviFormat> AviStream::ReadFormat() {
  AviFormat format{};
  LONG size = static_cast<LONG>(format.size());
  const HRESULT result =
      ::AVIStreamReadFormat(impl_->stream.get(), 0, format.data(), &size);
  if (result == 0) return format;
  if (result != AVIERR_BUFFERTOOSMALL) return std::nullopt;

  // A palette or codec data behind the header: read the whole format and
  // keep its head.
  LONG whole = 0;
  if (::AVIStreamReadFormat(impl_->stream.get(), 0, nullptr, &whole) != 0 ||
      whole < static_cast<LONG>(format.size())) {
    return std::nullopt;
  }
  std::vector<unsigned char> buffer(static_cast<std::size_t>(whole));
  if (::AVIStreamReadFormat(impl_->stream.get(), 0, buffer.data(), &whole) !=
      0) {
    return std::nullopt;
  }
  std::copy_n(buffer.begin(), format.size(), format.begin());
  return format;
}

}  // namespace kadotag::platform
