#include "media/iso_bmff.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "media/fourcc.h"

namespace kadotag::media {
namespace {

constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kLongHeader = 16;

struct Box {
  uint64_t offset = 0;
  uint64_t header = 0;
  uint64_t end = 0;  // kNoEnd for a box that runs to the end of the file
  char type[4] = {};

  bool Is(std::string_view name) const {
    return std::string_view(type, 4) == name;
  }
  uint64_t Body() const { return offset + header; }
};

// The box at offset, which must end by end.
std::optional<Box> ReadBox(BoundedReader& reader, uint64_t offset, uint64_t end,
                           uint64_t ahead) {
  if (offset >= end || !reader.Visit()) return std::nullopt;
  const auto bytes =
      reader.Get(offset, kLongHeader, std::min(ahead, end - offset));
  if (!bytes || bytes->size() < 8) return std::nullopt;
  Box box;
  box.offset = offset;
  std::copy_n(bytes->data() + 4, 4, box.type);
  uint64_t size = BigEndian(*bytes, 0, 4);
  box.header = 8;
  if (size == 1) {
    if (bytes->size() < kLongHeader) return std::nullopt;
    size = BigEndian(*bytes, 8, 8);
    box.header = kLongHeader;
  } else if (size == 0) {
    if (end - offset < box.header) return std::nullopt;
    box.end = end;
    return box;
  }
  if (size < box.header || size > end - offset) return std::nullopt;
  box.end = offset + size;
  return box;
}

// The first child of parent of that type.
std::optional<Box> FindChild(BoundedReader& reader, const Box& parent,
                             std::string_view type) {
  uint64_t offset = parent.Body();
  while (offset < parent.end) {
    const auto child = ReadBox(reader, offset, parent.end, kWindowBytes);
    if (!child) return std::nullopt;
    if (child->Is(type)) return child;
    offset = child->end;
  }
  return std::nullopt;
}

// The body of a box, at least size bytes of it.
std::optional<std::string_view> BodyOf(BoundedReader& reader, const Box& box,
                                       uint64_t size) {
  if (box.end - box.Body() < size) return std::nullopt;
  const auto bytes = reader.Get(box.Body(), size, 0);
  if (!bytes || bytes->size() < size) return std::nullopt;
  return bytes;
}

// The format an encrypted sample entry stands for, from the original format
// box of its protection scheme; nothing where it names none.
std::optional<std::string> OriginalFormat(BoundedReader& reader,
                                          const Box& entry) {
  // The children follow the visual sample entry's 78 bytes of fields.
  constexpr uint64_t kFields = 78;
  if (entry.end - entry.Body() < kFields) return std::nullopt;
  Box fields = entry;
  fields.header += kFields;
  const auto scheme = FindChild(reader, fields, "sinf");
  if (!scheme) return std::nullopt;
  const auto format = FindChild(reader, *scheme, "frma");
  if (!format) return std::nullopt;
  const auto body = BodyOf(reader, *format, 4);
  if (!body) return std::nullopt;
  return FourccText(*body);
}

std::optional<VideoFacts> ReadSampleEntry(BoundedReader& reader,
                                          const Box& descriptions) {
  // Version and flags, entry count, then the first entry: size, type, six
  // reserved bytes, the data reference index and 16 bytes before width and
  // height.
  constexpr uint64_t kEntry = 8;
  constexpr uint64_t kWidth = kEntry + 32;
  constexpr uint64_t kSize = kWidth + 4;
  const auto body = BodyOf(reader, descriptions, kSize);
  if (!body || BigEndian(*body, 4, 4) == 0) return std::nullopt;
  const uint64_t entry_size = BigEndian(*body, kEntry, 4);
  if (entry_size < kSize - kEntry ||
      entry_size > descriptions.end - descriptions.Body() - kEntry) {
    return std::nullopt;
  }
  VideoFacts facts;
  facts.codec = FourccText(body->substr(kEntry + 4, 4));
  facts.width = static_cast<uint32_t>(BigEndian(*body, kWidth, 2));
  facts.height = static_cast<uint32_t>(BigEndian(*body, kWidth + 2, 2));
  if (facts.codec == "encv") {
    // The format it protects names the codec, as players and probes show it.
    Box entry;
    entry.offset = descriptions.Body() + kEntry;
    entry.header = 8;
    entry.end = entry.offset + entry_size;
    if (auto format = OriginalFormat(reader, entry)) {
      facts.codec = std::move(*format);
    }
  }
  return facts;
}

// The media box of a track whose handler is video.
std::optional<Box> VideoMedia(BoundedReader& reader, const Box& track) {
  auto media = FindChild(reader, track, "mdia");
  if (!media) return std::nullopt;
  const auto handler = FindChild(reader, *media, "hdlr");
  if (!handler) return std::nullopt;
  // Version and flags, then pre_defined (QuickTime: component type).
  const auto body = BodyOf(reader, *handler, 12);
  if (!body || body->substr(8, 4) != "vide") return std::nullopt;
  return media;
}

std::optional<VideoFacts> ReadMovie(BoundedReader& reader, const Box& movie,
                                    bool may_be_compressed);

// A QuickTime compressed movie box: a zlib stream (dcom "zlib") in cmvd,
// after the size it inflates to, which holds the movie box itself.
std::optional<VideoFacts> ReadCompressedMovie(BoundedReader& reader,
                                              const Box& compressed) {
  const auto method = FindChild(reader, compressed, "dcom");
  if (!method) return std::nullopt;
  const auto name = BodyOf(reader, *method, 4);
  if (!name || name->substr(0, 4) != "zlib") return std::nullopt;
  const auto data = FindChild(reader, compressed, "cmvd");
  if (!data || data->end - data->Body() < 4) return std::nullopt;
  const uint64_t stored = data->end - data->Body();
  const auto bytes = BodyOf(reader, *data, stored);
  if (!bytes) return std::nullopt;
  const uint64_t inflated_size = BigEndian(*bytes, 0, 4);
  if (inflated_size < 8 || inflated_size > kMaxInflatedBytes) {
    return std::nullopt;
  }
  std::string movie(static_cast<std::size_t>(inflated_size), '\0');
  uLongf length = static_cast<uLongf>(inflated_size);
  const int status =
      ::uncompress(reinterpret_cast<Bytef*>(movie.data()), &length,
                   reinterpret_cast<const Bytef*>(bytes->data() + 4),
                   static_cast<uLong>(stored - 4));
  // A stream that inflates to more than it said still begins with the movie.
  if (status != Z_OK && status != Z_BUF_ERROR) return std::nullopt;
  movie.resize(length);
  const ReadAt nothing_more = [](uint64_t, char*, std::size_t) {
    return std::size_t{0};
  };
  BoundedReader inflated(nothing_more, movie, true);
  const auto box = ReadBox(inflated, 0, movie.size(), 0);
  if (!box || !box->Is("moov")) return std::nullopt;
  return ReadMovie(inflated, *box, false);
}

std::optional<VideoFacts> ReadMovie(BoundedReader& reader, const Box& movie,
                                    bool may_be_compressed) {
  uint64_t offset = movie.Body();
  while (offset < movie.end) {
    const auto track = ReadBox(reader, offset, movie.end, kWindowBytes);
    if (!track) return std::nullopt;
    if (track->Is("cmov") && may_be_compressed) {
      return ReadCompressedMovie(reader, *track);
    }
    if (track->Is("trak")) {
      if (const auto media = VideoMedia(reader, *track)) {
        // Only the first video track counts, whether or not it is whole.
        auto box = FindChild(reader, *media, "minf");
        if (box) box = FindChild(reader, *box, "stbl");
        if (box) box = FindChild(reader, *box, "stsd");
        if (!box) return std::nullopt;
        return ReadSampleEntry(reader, *box);
      }
    }
    offset = track->end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<VideoFacts> ReadIsoBmffFacts(BoundedReader& reader) {
  uint64_t offset = 0;
  for (;;) {
    // Past the file's first window only a box's header is read, so that
    // media data is never read.
    const auto box =
        ReadBox(reader, offset, kNoEnd, offset == 0 ? kWindowBytes : 0);
    if (!box) return std::nullopt;
    if (box->Is("moov")) return ReadMovie(reader, *box, true);
    if (box->end == kNoEnd) return std::nullopt;
    offset = box->end;
  }
}

std::optional<VideoFacts> ReadIsoBmffFacts(const ReadAt& read) {
  BoundedReader reader(read);
  return ReadIsoBmffFacts(reader);
}

}  // namespace kadotag::media
