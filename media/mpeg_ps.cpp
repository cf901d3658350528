#include "media/mpeg_ps.h"

#include <string_view>

#include "media/elementary_stream.h"

namespace kadotag::media {
namespace {

constexpr std::string_view kStartCode("\0\0\1", 3);
constexpr unsigned char kPack = 0xBA;
constexpr unsigned char kEnd = 0xB9;
constexpr unsigned char kSequenceHeader = 0xB3;
constexpr unsigned char kFirstVideo = 0xE0;
constexpr unsigned char kLastVideo = 0xEF;
// Packs are small (2 KiB on a DVD): read well ahead of them.
constexpr uint64_t kAhead = 65536;
// A pack header with its longest stuffing, or a packet's start and length.
constexpr uint64_t kLongestPackHeader = 14 + 7;
constexpr uint64_t kPacketStart = 6;

// The payload of a video packet, past the header of MPEG-2 or of MPEG-1.
std::optional<std::string_view> VideoPayload(std::string_view packet) {
  std::size_t at = kPacketStart;
  if (at < packet.size() && (packet[at] & 0xC0) == 0x80) {
    if (packet.size() < at + 3) return std::nullopt;
    at += 3 + static_cast<unsigned char>(packet[at + 2]);
  } else {
    for (int stuffing = 0; at < packet.size() && packet[at] == '\xFF';
         ++stuffing, ++at) {
      if (stuffing == 16) return std::nullopt;
    }
    if (at < packet.size() && (packet[at] & 0xC0) == 0x40) at += 2;
    if (at >= packet.size()) return std::nullopt;
    const auto flags = static_cast<unsigned char>(packet[at]);
    if ((flags & 0xF0) == 0x20) {
      at += 5;  // a presentation time
    } else if ((flags & 0xF0) == 0x30) {
      at += 10;  // and a decoding time
    } else if (flags == 0x0F) {
      at += 1;
    } else {
      return std::nullopt;
    }
  }
  if (at > packet.size()) return std::nullopt;
  return packet.substr(at);
}

// A bare video stream: all of it is the stream.
std::optional<VideoFacts> ReadBareStream(BoundedReader& reader) {
  ElementaryStream stream(VideoCoding::kMpegVideo);
  for (uint64_t offset = 0;; offset += kAhead) {
    const auto bytes = reader.Get(offset, kAhead, kAhead);
    if (!bytes) return std::nullopt;
    stream.Append(*bytes);
    if (auto facts = stream.Facts()) return facts;
    if (bytes->size() < kAhead) return std::nullopt;
  }
}

}  // namespace

std::optional<VideoFacts> ReadMpegPsFacts(BoundedReader& reader) {
  const auto head = reader.Get(0, 4, kWindowBytes);
  if (!head || head->size() < 4 || head->substr(0, 3) != kStartCode) {
    return std::nullopt;
  }
  const auto first_code = static_cast<unsigned char>((*head)[3]);
  if (first_code == kSequenceHeader) return ReadBareStream(reader);
  if (first_code != kPack) return std::nullopt;

  ElementaryStream stream(VideoCoding::kMpegVideoOrH264);
  int video_id = -1;  // the stream ID of the first video packet
  uint64_t offset = 0;
  for (;;) {
    // Packets may be a few bytes each: the bytes read alone would let a
    // file of them take millions of turns.
    if (!reader.Visit()) return std::nullopt;
    const auto start = reader.Get(offset, kLongestPackHeader, kAhead);
    // The end of the file, of the bounds, or of what can be made sense of.
    if (!start || start->size() < kPacketStart ||
        start->substr(0, 3) != kStartCode) {
      return std::nullopt;
    }
    const auto code = static_cast<unsigned char>((*start)[3]);
    if (code == kEnd) return std::nullopt;
    if (code == kPack) {
      const auto mark = static_cast<unsigned char>((*start)[4]);
      if ((mark & 0xC0) == 0x40) {  // MPEG-2, with its stuffing
        if (start->size() < 14) return std::nullopt;
        offset += 14 + ((*start)[13] & 0x07);
      } else if ((mark & 0xF0) == 0x20) {
        offset += 12;
      } else {
        return std::nullopt;
      }
      continue;
    }
    if (code < 0xBB) return std::nullopt;  // no system header nor packet
    const uint64_t length = kPacketStart + BigEndian(*start, 4, 2);
    const bool wanted = code >= kFirstVideo && code <= kLastVideo &&
                        (video_id < 0 || code == video_id);
    if (wanted) {
      const auto packet = reader.Get(offset, length, kAhead);
      if (!packet || packet->size() < length) return std::nullopt;
      if (const auto payload = VideoPayload(*packet)) {
        video_id = code;
        stream.Append(*payload);
        if (auto facts = stream.Facts()) return facts;
      }
    }
    offset += length;
  }
}

std::optional<VideoFacts> ReadMpegPsFacts(const ReadAt& read) {
  BoundedReader reader(read);
  return ReadMpegPsFacts(reader);
}

}  // namespace kadotag::media
