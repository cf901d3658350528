#include "media/matroska.h"

#include <cstdlib>
#include <limits>
#include <string_view>

#include "media/bitmap_info_header.h"

namespace kadotag::media {
namespace {

constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();
// The longest ID (4 bytes) and size (8 bytes) of an element's header.
constexpr uint64_t kLongestHeader = 12;

constexpr uint32_t kEbml = 0x1A45DFA3;
constexpr uint32_t kDocType = 0x4282;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kSeekHead = 0x114D9B74;
constexpr uint32_t kSeek = 0x4DBB;
constexpr uint32_t kSeekId = 0x53AB;
constexpr uint32_t kSeekPosition = 0x53AC;
constexpr uint32_t kTracks = 0x1654AE6B;
constexpr uint32_t kTrackEntry = 0xAE;
constexpr uint32_t kTrackType = 0x83;
constexpr uint32_t kCodecId = 0x86;
constexpr uint32_t kCodecPrivate = 0x63A2;
constexpr uint32_t kVideo = 0xE0;
constexpr uint32_t kPixelWidth = 0xB0;
constexpr uint32_t kPixelHeight = 0xBA;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kVoid = 0xEC;
constexpr uint32_t kCrc32 = 0xBF;

constexpr uint64_t kVideoTrack = 1;
constexpr std::string_view kVfwCodec = "V_MS/VFW/FOURCC";

struct Element {
  uint32_t id = 0;
  uint64_t header = 0;
  uint64_t size = kNoEnd;  // kNoEnd when the size is unknown
};

// The length of the variable-size integer whose first byte is first, 1 to 8;
// 0 when no marker bit is set.
int VintLength(unsigned char first) {
  for (int length = 1; length <= 8; ++length) {
    if (first & (0x80 >> (length - 1))) return length;
  }
  return 0;
}

// The header of the element at the start of bytes.
std::optional<Element> ParseHeader(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const int id_length = VintLength(static_cast<unsigned char>(bytes[0]));
  if (id_length == 0 || id_length > 4 ||
      bytes.size() < static_cast<std::size_t>(id_length) + 1) {
    return std::nullopt;
  }
  const int size_length =
      VintLength(static_cast<unsigned char>(bytes[id_length]));
  if (size_length == 0 ||
      bytes.size() < static_cast<std::size_t>(id_length + size_length)) {
    return std::nullopt;
  }
  Element element;
  element.id = static_cast<uint32_t>(BigEndian(bytes, 0, id_length));
  element.header = id_length + size_length;
  const uint64_t marker = uint64_t{1} << (7 * size_length);
  const uint64_t size = BigEndian(bytes, id_length, size_length) - marker;
  // All value bits set: the size is unknown.
  if (size != marker - 1) element.size = size;
  return element;
}

// The children of a master element held whole in memory, one at a time.
class Children {
 public:
  explicit Children(std::string_view body) : rest_(body) {}

  // The next child and its body; nothing at the end or at a child that does
  // not fit.
  std::optional<std::pair<uint32_t, std::string_view>> Next() {
    const auto element = ParseHeader(rest_);
    if (!element || element->size > rest_.size() - element->header) {
      return std::nullopt;
    }
    const auto body = rest_.substr(element->header, element->size);
    rest_.remove_prefix(element->header + element->size);
    return std::pair{element->id, body};
  }

 private:
  std::string_view rest_;
};

uint64_t UnsignedValue(std::string_view body) {
  return body.size() > 8 ? kNoEnd : BigEndian(body, 0, body.size());
}

std::string_view StringValue(std::string_view body) {
  return body.substr(0, body.find('\0'));
}

std::optional<uint32_t> Dimension(std::optional<std::string_view> body) {
  if (!body) return std::nullopt;
  const uint64_t value = UnsignedValue(*body);
  if (value == 0 || value > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<VideoFacts> ReadVideoTrack(std::string_view entry) {
  std::string_view codec;
  std::optional<std::string_view> codec_private;
  std::optional<std::string_view> width;
  std::optional<std::string_view> height;
  Children children(entry);
  while (const auto child = children.Next()) {
    if (child->first == kCodecId) {
      codec = StringValue(child->second);
    } else if (child->first == kCodecPrivate) {
      codec_private = child->second;
    } else if (child->first == kVideo) {
      Children video(child->second);
      while (const auto field = video.Next()) {
        if (field->first == kPixelWidth) width = field->second;
        if (field->first == kPixelHeight) height = field->second;
      }
    }
  }
  VideoFacts facts;
  if (codec == kVfwCodec) {
    if (!codec_private || codec_private->size() < kBitmapInfoHeaderBytes) {
      return std::nullopt;
    }
    return BitmapInfoFacts(*codec_private);
  }
  const auto pixel_width = Dimension(width);
  const auto pixel_height = Dimension(height);
  if (codec.empty() || !pixel_width || !pixel_height) return std::nullopt;
  facts.codec = std::string(codec);
  facts.width = *pixel_width;
  facts.height = *pixel_height;
  return facts;
}

std::optional<VideoFacts> ReadTracks(std::string_view tracks) {
  Children entries(tracks);
  while (const auto entry = entries.Next()) {
    if (entry->first != kTrackEntry) continue;
    Children fields(entry->second);
    while (const auto field = fields.Next()) {
      if (field->first == kTrackType) {
        if (UnsignedValue(field->second) != kVideoTrack) break;
        // The first video track answers, whether or not it is whole.
        return ReadVideoTrack(entry->second);
      }
    }
  }
  return std::nullopt;
}

// Where the SeekHead says Tracks lie, from the Segment's data.
std::optional<uint64_t> TracksPosition(std::string_view seek_head) {
  Children seeks(seek_head);
  while (const auto seek = seeks.Next()) {
    if (seek->first != kSeek) continue;
    std::optional<uint32_t> id;
    std::optional<uint64_t> position;
    Children fields(seek->second);
    while (const auto field = fields.Next()) {
      if (field->first == kSeekId && !field->second.empty() &&
          field->second.size() <= 4) {
        id = static_cast<uint32_t>(
            BigEndian(field->second, 0, field->second.size()));
      } else if (field->first == kSeekPosition) {
        position = UnsignedValue(field->second);
      }
    }
    if (id == kTracks && position) return position;
  }
  return std::nullopt;
}

class File {
 public:
  explicit File(BoundedReader& reader) : reader_(reader) {}

  // The header of the element at offset, within a parent that ends at end.
  std::optional<Element> HeaderAt(uint64_t offset, uint64_t end) {
    if (offset >= end || !reader_.Visit()) return std::nullopt;
    const auto bytes = reader_.Get(offset, kLongestHeader,
                                   std::min(kWindowBytes, end - offset));
    if (!bytes) return std::nullopt;
    auto element = ParseHeader(*bytes);
    if (element && (element->header > end - offset ||
                    (element->size != kNoEnd &&
                     element->size > end - offset - element->header))) {
      return std::nullopt;
    }
    return element;
  }

  // The whole body of an element of known size; or, where cut_is_enough
  // and the file ends within it, the part before the end.
  std::optional<std::string_view> BodyAt(uint64_t offset,
                                         const Element& element,
                                         bool cut_is_enough) {
    if (element.size == kNoEnd) return std::nullopt;
    const auto bytes =
        reader_.Get(offset + element.header, element.size, element.size);
    if (!bytes || (bytes->size() < element.size && !cut_is_enough)) {
      return std::nullopt;
    }
    return bytes;
  }

 private:
  BoundedReader& reader_;
};

bool IsMatroska(std::string_view ebml_header) {
  Children fields(ebml_header);
  while (const auto field = fields.Next()) {
    if (field->first == kDocType) {
      const auto type = StringValue(field->second);
      return type == "matroska" || type == "webm";
    }
  }
  return false;
}

}  // namespace

std::optional<VideoFacts> ReadMatroskaFacts(BoundedReader& reader) {
  File file(reader);
  const auto ebml = file.HeaderAt(0, kNoEnd);
  if (!ebml || ebml->id != kEbml) return std::nullopt;
  const auto ebml_body = file.BodyAt(0, *ebml, false);
  if (!ebml_body || !IsMatroska(*ebml_body)) return std::nullopt;

  uint64_t offset = ebml->header + ebml->size;
  std::optional<Element> segment;
  while ((segment = file.HeaderAt(offset, kNoEnd)) &&
         (segment->id == kVoid || segment->id == kCrc32) &&
         segment->size != kNoEnd) {
    offset += segment->header + segment->size;
  }
  if (!segment || segment->id != kSegment) return std::nullopt;
  const uint64_t data = offset + segment->header;
  const uint64_t end = segment->size == kNoEnd ? kNoEnd : data + segment->size;

  bool sought = false;
  // Where the walk goes on should the SeekHead point elsewhere than Tracks.
  // (A flag, not an optional: GCC takes the optional's value for unset.)
  bool resuming = false;
  uint64_t resume = 0;
  offset = data;
  for (;;) {
    const auto element = file.HeaderAt(offset, end);
    if (element && element->id == kTracks) {
      // A file cut within Tracks still holds the entries before the cut.
      const auto body = file.BodyAt(offset, *element, true);
      if (!body) return std::nullopt;
      return ReadTracks(*body);
    }
    if (resuming) {
      offset = resume;
      resuming = false;
      continue;
    }
    if (!element) return std::nullopt;
    const uint64_t next = offset + element->header + element->size;
    if (element->id == kSeekHead && !sought) {
      const auto body = file.BodyAt(offset, *element, false);
      if (!body) return std::nullopt;
      // Tracks may lie far on, past clusters or attachments: go there.
      if (const auto position = TracksPosition(*body);
          position && *position < end - data && data + *position >= next) {
        sought = true;
        resuming = true;
        resume = next;
        offset = data + *position;
        continue;
      }
    }
    // Clusters hold the media and come after Tracks; so does any element of
    // unknown size.
    if (element->id == kCluster || element->size == kNoEnd) {
      return std::nullopt;
    }
    offset = next;
  }
}

std::optional<VideoFacts> ReadMatroskaFacts(const ReadAt& read) {
  BoundedReader reader(read);
  return ReadMatroskaFacts(reader);
}

}  // namespace kadotag::media
