/*
 * Walks the opening pages of an Ogg file and returns the size and key of the first stream whose
 * first packet is a Theora or VP8 header. ReadOggFacts checks each page header, adds up its
 * segment table to find the first packet and the next page, and hands the packet to VideoOf. A
 * packet VideoOf refuses is passed over, while a bad header or a page that is not a stream's first
 * ends the search.
 */
#include "media/ogg.h"

#include <string_view>

namespace kadotag::media {
namespace {

constexpr std::string_view kCapture = "OggS";
// The fixed part of a page header; its last byte, at 26, is the number of segment sizes that
// follow.
constexpr uint64_t kPageHeader = 27;
constexpr unsigned char kFirstPage = 0x02;
constexpr std::string_view kTheora = "\x80theora";
constexpr std::string_view kVp8("OVP80\x01", 6);
constexpr std::string_view kTheoraKey = "theo";
constexpr std::string_view kVp8Key = "VP80";

uint32_t Be(std::string_view bytes, std::size_t at, std::size_t count) {
  return static_cast<uint32_t>(BigEndian(bytes, at, count));
}

// The facts of a stream whose first packet begins with packet, if it is
// video of a coding read here.
std::optional<VideoFacts> VideoOf(std::string_view packet) {
  VideoFacts facts;
  if (packet.substr(0, kTheora.size()) == kTheora) {
    // Version, then the frame in macroblocks and the picture inside it.
    constexpr std::size_t kPictureEnd = 22;
    if (packet.size() < kPictureEnd) return std::nullopt;
    // Sizes are in 16-pixel macroblocks, so 3 gives 48. The largest 16-bit count gives 1048560,
    // which fits in 32 bits.
    const uint32_t frame_width = Be(packet, 10, 2) * 16;
    const uint32_t frame_height = Be(packet, 12, 2) * 16;
    facts.width = Be(packet, 14, 3);
    facts.height = Be(packet, 17, 3);
    const uint32_t x = Be(packet, 20, 1);
    const uint32_t y = Be(packet, 21, 1);
    // The width is compared before it is subtracted, since the unsigned difference would otherwise
    // wrap. A picture 40 wide in a frame of 48 may start at x = 8 but not at 9.
    if (facts.width > frame_width || x > frame_width - facts.width ||
        facts.height > frame_height || y > frame_height - facts.height) {
      return std::nullopt;
    }
    facts.codec = kTheoraKey;
  } else if (packet.substr(0, kVp8.size()) == kVp8) {
    // Version, then the size.
    constexpr std::size_t kSizeEnd = 12;
    if (packet.size() < kSizeEnd) return std::nullopt;
    facts.width = Be(packet, 8, 2);
    facts.height = Be(packet, 10, 2);
    facts.codec = kVp8Key;
  } else {
    return std::nullopt;
  }
  if (facts.width == 0 || facts.height == 0) return std::nullopt;
  return facts;
}

}  // namespace

std::optional<VideoFacts> ReadOggFacts(BoundedReader& reader) {
  // Every stream's first page comes before any other page: the video
  // stream's, if any, is among them.
  for (uint64_t offset = 0;;) {
    // Each page costs one visit, which ends the walk in a file with a very long run of first
    // pages.
    if (!reader.Visit()) return std::nullopt;
    const auto header = reader.Get(offset, kPageHeader, kWindowBytes);
    if (!header || header->size() < kPageHeader ||
        header->substr(0, kCapture.size()) != kCapture || (*header)[4] != 0 ||
        !((*header)[5] & kFirstPage)) {
      return std::nullopt;
    }
    const auto segments = static_cast<unsigned char>((*header)[26]);
    const auto table = reader.Get(offset + kPageHeader, segments, kWindowBytes);
    if (!table || table->size() < segments) return std::nullopt;
    uint64_t body = 0;
    uint64_t first_packet = 0;
    bool packet_ended = false;
    // A packet ends at its first segment below 255: sizes 255, 87, 30 give a first packet of 342
    // and a body of 372. If all are 255, the packet runs on into a later page and only this page's
    // part is looked at.
    for (const char lacing : *table) {
      const auto value = static_cast<unsigned char>(lacing);
      body += value;
      if (!packet_ended) first_packet += value;
      if (value < 255) packet_ended = true;
    }
    const uint64_t data = offset + kPageHeader + segments;
    const auto packet = reader.Get(data, first_packet, kWindowBytes);
    // A packet cut short by the end of the file still goes to VideoOf, which checks for the bytes
    // it needs.
    if (!packet) return std::nullopt;
    if (auto facts = VideoOf(*packet)) return facts;
    offset = data + body;
  }
}

std::optional<VideoFacts> ReadOggFacts(const ReadAt& read) {
  BoundedReader reader(read);
  return ReadOggFacts(reader);
}

}  // namespace kadotag::media
