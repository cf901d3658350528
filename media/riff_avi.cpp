#include "media/riff_avi.h"

#include <algorithm>

#include "media/bounded_reader.h"

namespace kadotag::media {
namespace {

constexpr uint64_t kChunkHeader = 8;
// Top-level chunks (JUNK and the like) passed over on the way to hdrl.
constexpr int kMaxChunksBeforeHeader = 64;

struct Chunk {
  std::string_view id;
  std::string_view data;  // the whole payload, LIST type included
};

// The chunks of a container in order, stopping at one that does not fit.
class Chunks {
 public:
  explicit Chunks(std::string_view bytes) : rest_(bytes) {}

  std::optional<Chunk> Next() {
    if (rest_.size() < kChunkHeader) return std::nullopt;
    const uint64_t size = LittleEndian32(rest_, 4);
    if (size > rest_.size() - kChunkHeader) return std::nullopt;
    Chunk chunk{rest_.substr(0, 4), rest_.substr(kChunkHeader, size)};
    const uint64_t padded =
        std::min<uint64_t>(kChunkHeader + size + (size & 1), rest_.size());
    rest_.remove_prefix(padded);
    return chunk;
  }

 private:
  std::string_view rest_;
};

bool IsList(const Chunk& chunk, std::string_view type) {
  return chunk.id == "LIST" && chunk.data.size() >= 4 &&
         chunk.data.substr(0, 4) == type;
}

// One strl list: whether it is a video stream, and its format.
void ReadStreamList(std::string_view strl, AviHeader& header) {
  bool video = false;
  std::optional<std::string_view> format;
  Chunks chunks(strl);
  while (const auto chunk = chunks.Next()) {
    if (chunk->id == "strh" && chunk->data.size() >= 4) {
      video = chunk->data.substr(0, 4) == "vids";
    } else if (chunk->id == "strf" && !format) {
      format = chunk->data;
    }
  }
  if (!video) return;
  header.has_video = true;
  if (format) {
    header.video_format =
        std::string(format->substr(0, kBitmapInfoHeaderBytes));
    header.video_format_size = format->size();
  }
}

std::optional<AviHeader> ParseHeaderList(std::string_view hdrl) {
  AviHeader header;
  bool have_main_header = false;
  Chunks chunks(hdrl);
  while (const auto chunk = chunks.Next()) {
    if (chunk->id == "avih" && !have_main_header) {
      if (chunk->data.size() < 40) return std::nullopt;
      header.width = LittleEndian32(chunk->data, 32);
      header.height = LittleEndian32(chunk->data, 36);
      have_main_header = true;
    } else if (IsList(*chunk, "strl") && !header.has_video) {
      ReadStreamList(chunk->data.substr(4), header);
    }
  }
  if (!have_main_header) return std::nullopt;
  return header;
}

// The header found through view, which answers exactly size bytes at
// offset, or nothing; what it answers lasts until its next call.
template <typename View>
std::optional<AviHeader> ReadHeader(View view) {
  const auto riff = view(0, 12);
  if (!riff || riff->compare(0, 4, "RIFF") != 0 ||
      riff->compare(8, 4, "AVI ") != 0) {
    return std::nullopt;
  }
  // The RIFF size is not trusted: files over 4 GiB and damaged files lie.
  uint64_t offset = 12;
  for (int i = 0; i < kMaxChunksBeforeHeader; ++i) {
    const auto head = view(offset, 12);
    if (!head) return std::nullopt;
    const uint64_t size = LittleEndian32(*head, 4);
    if (head->compare(0, 4, "LIST") == 0 && head->compare(8, 4, "hdrl") == 0) {
      if (size < 4 || offset + kChunkHeader + size > kHeaderReadLimit) {
        return std::nullopt;
      }
      const auto hdrl = view(offset + 12, size - 4);
      if (!hdrl) return std::nullopt;
      return ParseHeaderList(*hdrl);
    }
    // The header list comes before the movie data.
    if (head->compare(0, 4, "LIST") == 0 && head->compare(8, 4, "movi") == 0) {
      return std::nullopt;
    }
    offset += kChunkHeader + size + (size & 1);
    if (offset >= kHeaderReadLimit) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<AviHeader> ReadAviHeader(const ReadAt& read) {
  std::string bytes;
  return ReadHeader(
      [&](uint64_t offset, uint64_t size) -> std::optional<std::string_view> {
        bytes.resize(size);
        std::size_t done = 0;
        while (done < size) {
          const std::size_t n =
              read(offset + done, bytes.data() + done, bytes.size() - done);
          if (n == 0) return std::nullopt;
          done += n;
        }
        return std::string_view(bytes);
      });
}

std::optional<AviHeader> ReadAviHeader(BoundedReader& reader) {
  // The reader's window is looked at, not copied.
  return ReadHeader(
      [&](uint64_t offset, uint64_t size) -> std::optional<std::string_view> {
        const auto bytes = reader.Get(offset, size, 0);
        if (!bytes || bytes->size() != size) return std::nullopt;
        return bytes;
      });
}

std::optional<AviHeader> ParseAviHeader(std::string_view bytes) {
  return ReadHeader([bytes](uint64_t offset,
                            uint64_t size) -> std::optional<std::string_view> {
    if (offset > bytes.size() || size > bytes.size() - offset) {
      return std::nullopt;
    }
    return bytes.substr(offset, size);
  });
}

}  // namespace kadotag::media
