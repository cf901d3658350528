#include "media/flv.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "media/fourcc.h"

namespace kadotag::media {
namespace {

constexpr uint64_t kFileHeader = 9;
// Type, data size, timestamp and its extension, stream ID.
constexpr uint64_t kTagHeader = 11;
// Each tag is followed by its own size.
constexpr uint64_t kTagTrailer = 4;
constexpr int kAudioTag = 8;
constexpr int kVideoTag = 9;
constexpr int kScriptTag = 18;
// Enough of a video tag for every codec header read here.
constexpr uint64_t kVideoHead = 32;
// onMetaData of ordinary files is a few hundred bytes; larger ones carry
// keyframe lists, which writers put after the width and height.
constexpr uint64_t kScriptHead = 64 << 10;

struct FrameSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

unsigned char Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// Bits of bytes, most significant first.
class Bits {
 public:
  explicit Bits(std::string_view bytes) : bytes_(bytes) {}
  std::optional<uint32_t> Take(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++at_) {
      if (at_ / 8 >= bytes_.size()) return std::nullopt;
      value = (value << 1) | ((Byte(bytes_, at_ / 8) >> (7 - at_ % 8)) & 1);
    }
    return value;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Sorenson H.263: the picture header's size code, or its own size.
std::optional<FrameSize> H263Size(std::string_view picture) {
  Bits bits(picture);
  const auto start = bits.Take(17);
  if (start != 1u || !bits.Take(5) || !bits.Take(8)) return std::nullopt;
  const auto code = bits.Take(3);
  if (!code) return std::nullopt;
  constexpr FrameSize kSizes[] = {{0, 0},    {0, 0},     {352, 288}, {176, 144},
                                  {128, 96}, {320, 240}, {160, 120}};
  if (*code == 7) return std::nullopt;  // reserved
  if (*code >= 2) return kSizes[*code];
  const int width_bits = *code == 0 ? 8 : 16;
  const auto width = bits.Take(width_bits);
  const auto height = bits.Take(width_bits);
  if (!width || !height) return std::nullopt;
  return FrameSize{*width, *height};
}

// VP6 as FLV stores it: crop, a byte that crops the right and bottom edges,
// and a key frame's header with its count of macroblock rows and columns.
std::optional<FrameSize> Vp6Size(unsigned crop, std::string_view frame) {
  if (frame.size() < 2 || (Byte(frame, 0) & 0x80) != 0) return std::nullopt;
  // Separated coefficients, or no filter information: a partition offset.
  const bool offset = (Byte(frame, 0) & 1) != 0 || (Byte(frame, 1) & 0x06) == 0;
  const std::size_t rows_at = offset ? 4 : 2;
  if (frame.size() < rows_at + 2) return std::nullopt;
  const uint32_t width = 16u * Byte(frame, rows_at + 1);
  const uint32_t height = 16u * Byte(frame, rows_at);
  if (width <= (crop >> 4) || height <= (crop & 0x0F)) return std::nullopt;
  return FrameSize{width - (crop >> 4), height - (crop & 0x0F)};
}

// Screen video: block sizes and the image's width and height, 12 bits each.
std::optional<FrameSize> ScreenSize(std::string_view data) {
  if (data.size() < 4) return std::nullopt;
  return FrameSize{((Byte(data, 0) & 0x0Fu) << 8) | Byte(data, 1),
                   ((Byte(data, 2) & 0x0Fu) << 8) | Byte(data, 3)};
}

// The width and height among onMetaData's properties, read as AMF0 values.
class Metadata {
 public:
  explicit Metadata(std::string_view bytes) : rest_(bytes) {}

  std::optional<FrameSize> Size() {
    const auto name = String();
    if (!name || *name != "onMetaData" || rest_.empty()) return std::nullopt;
    const unsigned type = Byte(rest_, 0);
    rest_.remove_prefix(1);
    // An ECMA array's count is a hint that writers get wrong.
    if (type == kEcmaArray && !Skip(4)) return std::nullopt;
    if (type != kEcmaArray && type != kObject) return std::nullopt;
    std::optional<double> width, height;
    for (;;) {
      const auto key = String();
      if (!key || key->empty() || rest_.empty()) break;
      if ((*key == "width" || *key == "height") && Byte(rest_, 0) == kNumber &&
          rest_.size() >= 9) {
        (*key == "width" ? width : height) = Number(rest_.substr(1, 8));
      }
      if (!SkipValue(0)) break;
    }
    const auto dimension = [](std::optional<double> value) {
      return value && *value >= 1 && *value <= 65535 &&
             std::floor(*value) == *value;
    };
    if (!dimension(width) || !dimension(height)) return std::nullopt;
    return FrameSize{static_cast<uint32_t>(*width),
                     static_cast<uint32_t>(*height)};
  }

 private:
  static constexpr unsigned kNumber = 0;
  static constexpr unsigned kObject = 3;
  static constexpr unsigned kEcmaArray = 8;
  static constexpr int kDeepest = 8;

  static double Number(std::string_view bytes) {
    const uint64_t bits = BigEndian(bytes, 0, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  bool Skip(uint64_t count) {
    if (rest_.size() < count) return false;
    rest_.remove_prefix(count);
    return true;
  }

  // A string of a 16-bit length, as keys and the event name are.
  std::optional<std::string_view> String() {
    if (rest_.size() >= 3 && Byte(rest_, 0) == 2) rest_.remove_prefix(1);
    if (rest_.size() < 2) return std::nullopt;
    const uint64_t length = BigEndian(rest_, 0, 2);
    if (rest_.size() - 2 < length) return std::nullopt;
    const std::string_view text = rest_.substr(2, length);
    rest_.remove_prefix(2 + length);
    return text;
  }

  bool SkipProperties(int depth) {
    for (;;) {
      if (rest_.size() < 2) return false;
      const uint64_t length = BigEndian(rest_, 0, 2);
      if (!Skip(2 + length) || rest_.empty()) return false;
      if (length == 0 && Byte(rest_, 0) == 9) return Skip(1);
      if (!SkipValue(depth + 1)) return false;
    }
  }

  bool SkipValue(int depth) {
    if (rest_.empty() || depth > kDeepest) return false;
    const unsigned type = Byte(rest_, 0);
    rest_.remove_prefix(1);
    switch (type) {
      case kNumber:
        return Skip(8);
      case 1:  // boolean
        return Skip(1);
      case 2:  // string
      case 4:  // movie clip
        return rest_.size() >= 2 && Skip(2 + BigEndian(rest_, 0, 2));
      case kObject:
        return SkipProperties(depth);
      case 5:  // null
      case 6:  // undefined
        return true;
      case 7:  // reference
        return Skip(2);
      case kEcmaArray:
        return Skip(4) && SkipProperties(depth);
      case 10: {  // strict array
        if (rest_.size() < 4) return false;
        const uint64_t count = BigEndian(rest_, 0, 4);
        rest_.remove_prefix(4);
        for (uint64_t i = 0; i < count; ++i) {
          if (!SkipValue(depth + 1)) return false;
        }
        return true;
      }
      case 11:  // date and time zone
        return Skip(10);
      case 12:  // long string
      case 15:  // XML document
        return rest_.size() >= 4 && Skip(4 + BigEndian(rest_, 0, 4));
      default:
        return false;
    }
  }

  std::string_view rest_;
};

// The key and, where its header tells it, the frame size of a video tag's
// data.
struct VideoTag {
  std::string codec;
  std::optional<FrameSize> size;
};

std::optional<VideoTag> ReadVideoTag(std::string_view data) {
  if (data.empty()) return std::nullopt;
  const unsigned first = Byte(data, 0);
  VideoTag tag;
  // An extended video tag names its codec by a FourCC.
  if (first & 0x80) {
    if (data.size() < 5) return std::nullopt;
    tag.codec = FourccText(data.substr(1, 4));
    return tag;
  }
  const std::string_view rest = data.substr(1);
  switch (first & 0x0F) {
    case 2:
      tag.codec = "FLV1";
      tag.size = H263Size(rest);
      break;
    case 3:
      tag.codec = "FSV1";
      tag.size = ScreenSize(rest);
      break;
    case 4:
      tag.codec = "VP6F";
      if (!rest.empty()) tag.size = Vp6Size(Byte(rest, 0), rest.substr(1));
      break;
    case 5:
      // The alpha plane's offset follows the cropping byte.
      tag.codec = "VP6A";
      if (rest.size() > 4) tag.size = Vp6Size(Byte(rest, 0), rest.substr(4));
      break;
    case 6:
      tag.codec = "FSV2";
      tag.size = ScreenSize(rest);
      break;
    case 7:
      tag.codec = "H264";
      break;
    case 12:
      tag.codec = "HEVC";
      break;
    default:
      return std::nullopt;
  }
  return tag;
}

}  // namespace

std::optional<VideoFacts> ReadFlvFacts(BoundedReader& reader) {
  const auto head = reader.Get(0, kFileHeader, kWindowBytes);
  if (!head || head->size() < kFileHeader || head->substr(0, 3) != "FLV") {
    return std::nullopt;
  }
  uint64_t offset = BigEndian(*head, 5, 4) + kTagTrailer;
  std::optional<FrameSize> metadata_size;
  for (;;) {
    if (!reader.Visit()) return std::nullopt;
    const auto tag = reader.Get(offset, kTagHeader, kWindowBytes);
    if (!tag || tag->size() < kTagHeader) return std::nullopt;
    const int type = Byte(*tag, 0) & 0x1F;
    const uint64_t size = BigEndian(*tag, 1, 3);
    const uint64_t data = offset + kTagHeader;
    if (type == kScriptTag && !metadata_size) {
      const auto bytes = reader.Get(data, std::min(size, kScriptHead), 0);
      if (!bytes) return std::nullopt;
      metadata_size = Metadata(*bytes).Size();
    } else if (type == kVideoTag) {
      const auto bytes = reader.Get(data, std::min(size, kVideoHead), 0);
      if (!bytes) return std::nullopt;
      const auto video = ReadVideoTag(*bytes);
      if (!video) return std::nullopt;
      const auto frame = video->size ? video->size : metadata_size;
      if (!frame) return std::nullopt;
      VideoFacts facts;
      facts.codec = video->codec;
      facts.width = frame->width;
      facts.height = frame->height;
      return facts;
    } else if (type != kAudioTag && type != kScriptTag) {
      return std::nullopt;
    }
    offset = data + size + kTagTrailer;
  }
}

std::optional<VideoFacts> ReadFlvFacts(const ReadAt& read) {
  BoundedReader reader(read);
  return ReadFlvFacts(reader);
}

}  // namespace kadotag::media
