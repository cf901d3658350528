#include "media/mpeg_ts.h"

#include <string>
#include <string_view>

#include "media/elementary_stream.h"

namespace kadotag::media {
namespace {

constexpr char kSyncByte = 0x47;
constexpr uint64_t kPacketBytes = 188;
// Transport streams are long and their headers few: read far ahead.
constexpr uint64_t kAhead = 65536;
// Packets whose sync bytes must line up before a file counts as a stream.
constexpr uint64_t kPacketsChecked = 5;
constexpr uint64_t kFewestPackets = 3;  // a table, a map and the video
constexpr std::size_t kLongestSection = 1024;
constexpr unsigned kPatPid = 0;

struct Layout {
  uint64_t packet;  // bytes from one packet to the next
  uint64_t sync;    // where the sync byte lies in it
};
// Plain, with a time code before each packet (Blu-ray and AVCHD), and with
// error correction after it.
constexpr Layout kLayouts[] = {{188, 0}, {192, 4}, {204, 0}};

std::optional<Layout> LayoutOf(BoundedReader& reader) {
  for (const Layout layout : kLayouts) {
    const auto bytes =
        reader.Get(0, layout.packet * kPacketsChecked, kWindowBytes);
    if (!bytes) return std::nullopt;
    uint64_t count = 0;
    for (uint64_t at = layout.sync; at < bytes->size(); at += layout.packet) {
      if ((*bytes)[at] != kSyncByte) break;
      ++count;
    }
    if (count >= kFewestPackets &&
        (count == kPacketsChecked ||
         layout.sync + count * layout.packet >= bytes->size())) {
      return layout;
    }
  }
  return std::nullopt;
}

unsigned Be16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned>(BigEndian(bytes, at, 2));
}

// A table section gathered from the packets of its PID.
class Section {
 public:
  // Adds a packet's payload; the whole section once it is complete.
  std::optional<std::string_view> Add(std::string_view payload,
                                      bool unit_start) {
    if (unit_start) {
      if (payload.empty()) return std::nullopt;
      // The end of the section before comes first.
      const std::size_t pointer = static_cast<unsigned char>(payload[0]);
      if (pointer + 1 > payload.size()) return std::nullopt;
      bytes_ = payload.substr(pointer + 1);
      started_ = true;
    } else if (started_) {
      bytes_.append(payload);
    }
    if (!started_ || bytes_.size() < 3) return std::nullopt;
    const std::size_t length = 3 + (Be16(bytes_, 1) & 0x0FFF);
    if (length > kLongestSection) {
      started_ = false;
      return std::nullopt;
    }
    if (bytes_.size() < length) return std::nullopt;
    return std::string_view(bytes_).substr(0, length);
  }

 private:
  std::string bytes_;
  bool started_ = false;
};

// The entries of a table section with the long header, without its CRC.
std::optional<std::string_view> Entries(std::string_view section,
                                        unsigned table_id) {
  constexpr std::size_t kHeader = 8;
  constexpr std::size_t kCrc = 4;
  if (section.size() < kHeader + kCrc ||
      static_cast<unsigned char>(section[0]) != table_id ||
      !(section[1] & 0x80)) {
    return std::nullopt;
  }
  return section.substr(kHeader, section.size() - kHeader - kCrc);
}

// The PID of the first program's map.
std::optional<unsigned> MapPid(std::string_view section) {
  const auto entries = Entries(section, 0x00);
  if (!entries) return std::nullopt;
  for (std::size_t at = 0; at + 4 <= entries->size(); at += 4) {
    // Program 0 points at the network table.
    if (Be16(*entries, at) != 0) return Be16(*entries, at + 2) & 0x1FFF;
  }
  return std::nullopt;
}

struct VideoStream {
  unsigned pid = 0;
  VideoCoding coding = VideoCoding::kMpegVideo;
};

enum class StreamType { kOther, kReadVideo, kOtherVideo };

StreamType TypeOf(unsigned stream_type, VideoCoding& coding) {
  switch (stream_type) {
    case 0x01:  // MPEG-1
    case 0x02:  // MPEG-2
      coding = VideoCoding::kMpegVideo;
      return StreamType::kReadVideo;
    case 0x1B:
      coding = VideoCoding::kH264;
      return StreamType::kReadVideo;
    case 0x24:
      coding = VideoCoding::kHevc;
      return StreamType::kReadVideo;
    case 0x10:  // MPEG-4 part 2
    case 0x20:  // H.264 MVC
    case 0x33:  // H.266
    case 0x42:  // AVS
    case 0xD1:  // Dirac
    case 0xEA:  // VC-1
      return StreamType::kOtherVideo;
    default:
      return StreamType::kOther;
  }
}

// The program's first video stream, if it is of a coding read here.
std::optional<VideoStream> FirstVideo(std::string_view section) {
  const auto entries = Entries(section, 0x02);
  if (!entries || entries->size() < 4) return std::nullopt;
  std::size_t at = 4 + (Be16(*entries, 2) & 0x0FFF);  // past the PCR PID
  while (at + 5 <= entries->size()) {
    VideoStream stream;
    const auto type =
        TypeOf(static_cast<unsigned char>((*entries)[at]), stream.coding);
    if (type == StreamType::kOtherVideo) return std::nullopt;
    if (type == StreamType::kReadVideo) {
      stream.pid = Be16(*entries, at + 1) & 0x1FFF;
      return stream;
    }
    at += 5 + (Be16(*entries, at + 3) & 0x0FFF);
  }
  return std::nullopt;
}

// The payload of a PES packet's first bytes, past its header.
std::optional<std::string_view> PesPayload(std::string_view start) {
  constexpr std::size_t kFixedHeader = 9;
  if (start.size() < kFixedHeader ||
      start.substr(0, 3) != std::string_view("\0\0\1", 3)) {
    return std::nullopt;
  }
  const std::size_t header =
      kFixedHeader + static_cast<unsigned char>(start[8]);
  if (header > start.size()) return std::nullopt;
  return start.substr(header);
}

}  // namespace

std::optional<VideoFacts> ReadMpegTsFacts(BoundedReader& reader) {
  const auto layout = LayoutOf(reader);
  if (!layout) return std::nullopt;
  Section pat;
  Section map;
  std::optional<unsigned> map_pid;
  std::optional<VideoStream> video;
  std::optional<ElementaryStream> stream;
  bool in_pes = false;
  // Packets are of one size, so the bytes read bound how many are looked at.
  for (uint64_t offset = layout->sync;; offset += layout->packet) {
    const auto packet = reader.Get(offset, kPacketBytes, kAhead);
    // The end of the file, the end of the bounds, or a packet out of step.
    if (!packet || packet->size() < kPacketBytes || (*packet)[0] != kSyncByte) {
      return std::nullopt;
    }
    const bool error = (*packet)[1] & 0x80;
    const bool unit_start = (*packet)[1] & 0x40;
    const unsigned pid = Be16(*packet, 1) & 0x1FFF;
    const auto control = static_cast<unsigned char>((*packet)[3]);
    const bool scrambled = control & 0xC0;
    std::size_t at = 4;
    // An adaptation field, then the payload, either of which may be absent.
    if (control & 0x20) at += 1 + static_cast<unsigned char>((*packet)[4]);
    if (error || !(control & 0x10) || at >= kPacketBytes) continue;
    std::string_view payload = packet->substr(at);

    if (!map_pid) {
      if (pid == kPatPid) {
        if (const auto section = pat.Add(payload, unit_start)) {
          map_pid = MapPid(*section);
          if (!map_pid) return std::nullopt;
        }
      }
    } else if (!video) {
      if (pid == *map_pid) {
        if (const auto section = map.Add(payload, unit_start)) {
          video = FirstVideo(*section);
          if (!video) return std::nullopt;
          stream.emplace(video->coding);
        }
      }
    } else if (pid == video->pid && !scrambled) {
      if (unit_start) {
        const auto pes = PesPayload(payload);
        in_pes = pes.has_value();
        if (pes) payload = *pes;
      }
      if (!in_pes) continue;
      stream->Append(payload);
      if (auto facts = stream->Facts()) return facts;
    }
  }
}

std::optional<VideoFacts> ReadMpegTsFacts(const ReadAt& read) {
  BoundedReader reader(read);
  return ReadMpegTsFacts(reader);
}

}  // namespace kadotag::media
