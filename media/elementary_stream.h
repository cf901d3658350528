// The facts of a video elementary stream, from the first sequence header or
// sequence parameter set in it, as its container hands it over piece by
// piece.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "media/video_facts.h"

namespace kadotag::media {

// The coding a container names; a program stream names none, and the
// stream's first start code tells MPEG video from H.264.
enum class VideoCoding { kMpegVideo, kH264, kHevc, kMpegVideoOrH264 };

// What stands where the FourCC stands for a stream that carries no FourCC:
// the codec's own, as an AVI file would carry it.
inline constexpr std::string_view kH264Key = "H264";
inline constexpr std::string_view kHevcKey = "HEVC";
inline constexpr std::string_view kMpeg1Key = "mpg1";
inline constexpr std::string_view kMpeg2Key = "mpg2";

class ElementaryStream {
 public:
  explicit ElementaryStream(VideoCoding coding) : coding_(coding) {}

  // The next bytes of the stream.
  void Append(std::string_view bytes) { bytes_.append(bytes); }
  // The codec's key and frame size, once the bytes appended hold them. An
  // MPEG sequence header counts once the start code after it is in, which
  // tells MPEG-2 from MPEG-1: a video stream goes on past its header. Bytes
  // looked at are dropped: a stream costs the memory of its longest header.
  std::optional<VideoFacts> Facts();

 private:
  VideoCoding coding_;
  std::string bytes_;  // from the first start code not yet passed over
};

}  // namespace kadotag::media
