#include "media/container.h"

#include <array>
#include <cstdint>

#include "media/asf.h"
#include "media/bitmap_info_header.h"
#include "media/bounded_reader.h"
#include "media/flv.h"
#include "media/iso_bmff.h"
#include "media/matroska.h"
#include "media/mpeg_ps.h"
#include "media/mpeg_ts.h"
#include "media/ogg.h"
#include "media/riff_avi.h"

namespace kadotag::media {
namespace {

// Box types that begin ISO base media files: ftyp, and those that older
// QuickTime files begin with.
constexpr std::array<std::string_view, 7> kFirstBoxes = {
    "ftyp", "moov", "mdat", "wide", "free", "skip", "pnot"};

std::optional<VideoFacts> ReadAviFacts(BoundedReader& reader) {
  // The window in hand holds the header of an ordinary file.
  const auto header = ReadAviHeader(reader);
  if (!header || !header->has_video ||
      header->video_format.size() < kBitmapInfoHeaderBytes) {
    return std::nullopt;
  }
  // The frame size is the file's, not the format's.
  VideoFacts facts;
  facts.codec = CompressionFourcc(header->video_format);
  facts.width = header->width;
  facts.height = header->height;
  return facts;
}

}  // namespace

Container ContainerOf(std::string_view head) {
  if (head.size() >= 12 && head.substr(0, 4) == "RIFF" &&
      head.substr(8, 4) == "AVI ") {
    return Container::kRiffAvi;
  }
  if (head.size() >= 4 && head.substr(0, 4) == "\x1A\x45\xDF\xA3") {
    return Container::kMatroska;
  }
  if (head.size() >= 8) {
    for (const std::string_view type : kFirstBoxes) {
      if (head.substr(4, 4) == type) return Container::kIsoBmff;
    }
  }
  if (head.size() >= 16 &&
      head.substr(0, 16) ==
          std::string_view("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00"
                           "\xAA\x00\x62\xCE\x6C",
                           16)) {
    return Container::kAsf;
  }
  if (head.size() >= 4 && head.substr(0, 4) == "FLV\x01") {
    return Container::kFlv;
  }
  if (head.substr(0, 4) == "OggS") return Container::kOgg;
  // A pack header, or a bare stream's sequence header.
  if (head.substr(0, 4) == std::string_view("\0\0\1\xBA", 4) ||
      head.substr(0, 4) == std::string_view("\0\0\1\xB3", 4)) {
    return Container::kMpegPs;
  }
  // A sync byte first, or after a time code: one byte says little, so this
  // comes last and the reader looks further.
  if ((!head.empty() && head[0] == '\x47') ||
      (head.size() >= 5 && head[4] == '\x47')) {
    return Container::kMpegTs;
  }
  return Container::kUnknown;
}

std::optional<VideoFacts> ReadVideoFacts(const ReadAt& read) {
  return ReadVideoFacts(read, {}, false);
}

std::optional<VideoFacts> ReadVideoFacts(const ReadAt& read,
                                         std::string_view first_bytes,
                                         bool first_bytes_are_file) {
  BoundedReader reader(read, first_bytes, first_bytes_are_file);
  const auto head = reader.Get(0, kContainerHeadBytes, kWindowBytes);
  if (!head) return std::nullopt;
  const Container container = ContainerOf(*head);
  std::optional<VideoFacts> facts;
  switch (container) {
    case Container::kRiffAvi:
      facts = ReadAviFacts(reader);
      break;
    case Container::kIsoBmff:
      facts = ReadIsoBmffFacts(reader);
      break;
    case Container::kMatroska:
      facts = ReadMatroskaFacts(reader);
      break;
    case Container::kAsf:
      facts = ReadAsfFacts(reader);
      break;
    case Container::kFlv:
      facts = ReadFlvFacts(reader);
      break;
    case Container::kMpegTs:
      facts = ReadMpegTsFacts(reader);
      break;
    case Container::kMpegPs:
      facts = ReadMpegPsFacts(reader);
      break;
    case Container::kOgg:
      facts = ReadOggFacts(reader);
      break;
    case Container::kUnknown:
      break;
  }
  if (facts) facts->container = container;
  return facts;
}

}  // namespace kadotag::media
