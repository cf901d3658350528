#include "media/asf.h"

#include <string_view>

#include "media/bitmap_info_header.h"

namespace kadotag::media {
namespace {

// Object GUIDs as stored (their first three fields little-endian).
constexpr std::string_view kHeaderObject(
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
constexpr std::string_view kStreamProperties(
    "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65", 16);
constexpr std::string_view kHeaderExtension(
    "\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
constexpr std::string_view kExtendedStreamProperties(
    "\xCB\xA5\xE6\x14\x72\xC6\x32\x43\x83\x99\xA9\x69\x52\x06\x5B\x5A", 16);
constexpr std::string_view kVideoMedia(
    "\xC0\xEF\x19\xBC\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B", 16);

// A GUID and a 64-bit size.
constexpr uint64_t kObjectHeader = 24;
// The header object's count of objects and two reserved bytes.
constexpr uint64_t kHeaderFields = 6;
// The header extension's reserved GUID and field, and its data size.
constexpr uint64_t kExtensionFields = 22;
// The extended stream properties' fixed fields, up to its two counts.
constexpr uint64_t kExtendedFields = 60;

// The facts of a video stream's properties object (its body), if it is one.
std::optional<VideoFacts> ReadStreamProperties(std::string_view body) {
  // Stream and error correction types, time offset, the two data lengths,
  // flags and reserved bytes; then the video's type-specific data: encoded
  // width and height, a flags byte, the format data size and the format
  // data, a BITMAPINFOHEADER.
  constexpr std::size_t kTypeData = 54;
  constexpr std::size_t kFormat = kTypeData + 11;
  if (body.size() < kFormat + kBitmapInfoHeaderBytes ||
      body.substr(0, 16) != kVideoMedia ||
      LittleEndian(body, kTypeData + 9, 2) < kBitmapInfoHeaderBytes) {
    return std::nullopt;
  }
  return BitmapInfoFacts(body.substr(kFormat));
}

class Objects {
 public:
  explicit Objects(BoundedReader& reader) : reader_(reader) {}

  // The first video stream's facts among the objects in [offset, end).
  std::optional<VideoFacts> Find(uint64_t offset, uint64_t end, int depth) {
    while (end - offset >= kObjectHeader) {
      if (!reader_.Visit()) return std::nullopt;
      const auto head =
          reader_.Get(offset, kObjectHeader,
                      std::min<uint64_t>(kWindowBytes, end - offset));
      if (!head || head->size() < kObjectHeader) return std::nullopt;
      const std::string guid(head->substr(0, 16));
      const uint64_t size = LittleEndian(*head, 16, 8);
      if (size < kObjectHeader || size > end - offset) return std::nullopt;
      const uint64_t body = offset + kObjectHeader;
      if (guid == kStreamProperties) {
        const auto bytes = Body(body, size - kObjectHeader);
        if (!bytes) return std::nullopt;
        if (auto facts = ReadStreamProperties(*bytes)) return facts;
      } else if (depth < 2 && guid == kHeaderExtension &&
                 size >= kObjectHeader + kExtensionFields) {
        // Streams past the first may be described in here alone.
        if (auto facts =
                Find(body + kExtensionFields, offset + size, depth + 1)) {
          return facts;
        }
      } else if (depth < 2 && guid == kExtendedStreamProperties &&
                 size >= kObjectHeader + kExtendedFields + 4) {
        if (auto facts = FindInExtended(body, offset + size, depth)) {
          return facts;
        }
      }
      offset += size;
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string_view> Body(uint64_t offset, uint64_t size) {
    const auto bytes = reader_.Get(offset, size, 0);
    if (!bytes || bytes->size() < size) return std::nullopt;
    return bytes;
  }

  // An extended stream properties object may end in the stream's own
  // properties object, after its names and payload extensions.
  std::optional<VideoFacts> FindInExtended(uint64_t body, uint64_t end,
                                           int depth) {
    const auto counts = Body(body + kExtendedFields, 4);
    if (!counts) return std::nullopt;
    const uint64_t names = LittleEndian(*counts, 0, 2);
    const uint64_t extensions = LittleEndian(*counts, 2, 2);
    uint64_t offset = body + kExtendedFields + 4;
    // Each name: a language index and a counted UTF-16 text.
    for (uint64_t i = 0; i < names; ++i) {
      const auto name = end - offset >= 4 ? Body(offset, 4) : std::nullopt;
      if (!name || !reader_.Visit()) return std::nullopt;
      offset += 4 + LittleEndian(*name, 2, 2);
      if (offset > end) return std::nullopt;
    }
    // Each extension: a GUID, a data size, and counted info.
    for (uint64_t i = 0; i < extensions; ++i) {
      const auto extension =
          end - offset >= 22 ? Body(offset, 22) : std::nullopt;
      if (!extension || !reader_.Visit()) return std::nullopt;
      offset += 22 + LittleEndian(*extension, 18, 4);
      if (offset > end) return std::nullopt;
    }
    return Find(offset, end, depth + 1);
  }

  BoundedReader& reader_;
};

}  // namespace

std::optional<VideoFacts> ReadAsfFacts(BoundedReader& reader) {
  const auto head = reader.Get(0, kObjectHeader + kHeaderFields, kWindowBytes);
  if (!head || head->size() < kObjectHeader + kHeaderFields ||
      head->substr(0, 16) != kHeaderObject) {
    return std::nullopt;
  }
  const uint64_t size = LittleEndian(*head, 16, 8);
  if (size < kObjectHeader + kHeaderFields) return std::nullopt;
  return Objects(reader).Find(kObjectHeader + kHeaderFields, size, 0);
}

std::optional<VideoFacts> ReadAsfFacts(const ReadAt& read) {
  BoundedReader reader(read);
  return ReadAsfFacts(reader);
}

}  // namespace kadotag::media
