#include "media/elementary_stream.h"

#include <algorithm>

#include "media/sequence_headers.h"

namespace kadotag::media {
namespace {

constexpr std::string_view kStartCode("\0\0\1", 3);
// A parameter set longer than this is taken for damage and passed over.
constexpr std::size_t kLongestHeader = 65536;

constexpr unsigned char kSequenceHeader = 0xB3;
constexpr unsigned char kExtension = 0xB5;

bool IsTarget(VideoCoding coding, unsigned char first) {
  switch (coding) {
    case VideoCoding::kMpegVideo:
      return first == kSequenceHeader;
    case VideoCoding::kH264:
      return (first & 0x9F) == 0x07;
    case VideoCoding::kHevc:
      return (first & 0xFE) == 33 << 1;
    case VideoCoding::kMpegVideoOrH264:
      break;
  }
  return false;
}

}  // namespace

std::optional<VideoFacts> ElementaryStream::Facts() {
  std::size_t at = 0;  // bytes_ before it are passed over
  std::optional<VideoFacts> facts;
  for (;;) {
    const std::size_t start = bytes_.find(kStartCode, at);
    if (start == std::string::npos) {
      // A start code may straddle what came and what comes.
      at = bytes_.size() < 2 ? 0 : bytes_.size() - 2;
      break;
    }
    const std::size_t unit = start + kStartCode.size();
    if (unit >= bytes_.size()) {
      at = start;
      break;
    }
    const auto first = static_cast<unsigned char>(bytes_[unit]);
    if (coding_ == VideoCoding::kMpegVideoOrH264) {
      // MPEG video begins with a sequence header, a group or a picture, none
      // of which is a valid NAL unit header.
      coding_ = first == 0 || first >= 0xB0 ? VideoCoding::kMpegVideo
                                            : VideoCoding::kH264;
    }
    const std::size_t next = bytes_.find(kStartCode, unit);
    const bool whole = next != std::string::npos;
    const std::string_view body = std::string_view(bytes_).substr(
        unit, next == std::string::npos ? std::string::npos : next - unit);
    if (!IsTarget(coding_, first)) {
      if (next == std::string::npos) {
        at = bytes_.size() - 2;
        break;
      }
      at = next;
      continue;
    }
    if (coding_ == VideoCoding::kMpegVideo) {
      // A header is a few hundred bytes: one far longer is none, whether or
      // not its end has come, so that a stream waits for none at length.
      if (body.size() <= kLongestHeader) {
        if (!whole) {
          at = start;
          break;
        }
        // MPEG-2 is told by the extension that follows: its code, ID and the
        // size bits.
        constexpr std::size_t kExtensionBytes = 4;
        const std::string_view following = std::string_view(bytes_).substr(
            std::min(next + kStartCode.size(), bytes_.size()), kExtensionBytes);
        if (following.size() < kExtensionBytes) {
          at = start;
          break;
        }
        const bool mpeg2 =
            static_cast<unsigned char>(following[0]) == kExtension &&
            IsMpegSequenceExtension(following.substr(1));
        if (const auto size = MpegSequenceFrameSize(
                body.substr(1), mpeg2 ? following.substr(1) : "")) {
          facts = VideoFacts{std::string(mpeg2 ? kMpeg2Key : kMpeg1Key),
                             size->width, size->height};
          break;
        }
      }
    } else {
      // Zeros at the end belong to no parameter set, but may to a start
      // code still coming.
      const std::string_view nal =
          body.substr(0, body.find_last_not_of('\0') + 1);
      const auto size = coding_ == VideoCoding::kH264 ? H264SpsFrameSize(nal)
                                                      : HevcSpsFrameSize(nal);
      if (size) {
        facts = VideoFacts{
            std::string(coding_ == VideoCoding::kH264 ? kH264Key : kHevcKey),
            size->width, size->height};
        break;
      }
      // A unit still coming may yet parse, unless it is past all reason.
      if (!whole && body.size() <= kLongestHeader) {
        at = start;
        break;
      }
    }
    if (next == std::string::npos) {
      at = bytes_.size() - 2;
      break;
    }
    at = next;
  }
  bytes_.erase(0, at);
  return facts;
}

}  // namespace kadotag::media
