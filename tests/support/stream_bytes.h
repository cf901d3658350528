// Pieces of video elementary streams for the stream readers' tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kadotag::media {

// An H.264 access unit's start: a delimiter, a 64x48 SPS (baseline, no
// cropping), a PPS and the start of a slice.
inline std::string H264Start() {
  return std::string("\0\0\0\1\x09\xF0", 6) +
         std::string("\0\0\0\1\x67\x42\xC0\x0A\xDA\x11\xEC\x04\x40", 13) +
         std::string("\0\0\0\1\x68\xCE\x0F\xC8", 8) +
         std::string("\0\0\1\x65\x88\x84", 6);
}

// An MPEG-2 sequence header of 720x576 with its extension, then a group.
inline std::string Mpeg2Start() {
  return std::string("\0\0\1\xB3\x2D\x02\x40\x33\xFF\xFF\xE0\x18", 12) +
         std::string("\0\0\1\xB5\x14\x8A\x00\x01\x00\x00", 10) +
         std::string("\0\0\1\xB8\x00\x08\x00\x00", 8);
}

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(KADOTAG_TEST_DATA "/media/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace kadotag::media
