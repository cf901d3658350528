// The frame size that a video codec's own headers give: the sequence
// parameter set of H.264 and H.265, the sequence header of MPEG-1 and
// MPEG-2 video.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kadotag::media {

struct FrameSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// A whole H.264 NAL unit of type 7 (its header byte first, emulation
// prevention bytes kept): the frame's size after cropping. A stream coded as
// fields counts both fields of a frame.
std::optional<FrameSize> H264SpsFrameSize(std::string_view nal);

// A whole H.265 NAL unit of type 33 (its two header bytes first): the size
// inside the conformance window.
std::optional<FrameSize> HevcSpsFrameSize(std::string_view nal);

// What follows an MPEG video sequence header's start code (00 00 01 B3):
// its 12-bit width and height; with the sequence extension that follows it
// in MPEG-2 (what follows 00 00 01 B5, extension 1; empty in MPEG-1), their
// two high bits too.
std::optional<FrameSize> MpegSequenceFrameSize(std::string_view header,
                                               std::string_view extension);
bool IsMpegSequenceExtension(std::string_view unit);

}  // namespace kadotag::media
