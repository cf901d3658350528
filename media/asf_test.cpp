/*
 * Builds small ASF files in memory, object by object, and checks what ReadAsfFacts makes of them.
 * Object is the base of the helpers: Stream, Header, Extension and Extended wrap their bodies with
 * it, and nesting their calls nests the objects. The tests cover headers that hold a video stream,
 * damaged or cut ones that must give nothing, and the limit on objects visited.
 */
#include "media/asf.h"

#include <gtest/gtest.h>

#include "tests/support/expect_facts.h"
#include "tests/support/sparse_file.h"

namespace kadotag::media {
namespace {

// Low byte first: Le(40, 4) gives 28 00 00 00 in hex.
std::string Le(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

// The length of 16 must be given, as this GUID holds zero bytes and a plain C string would stop at
// the first.
const std::string kHeader(
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kFileProperties(
    "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kStreamProperties(
    "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kHeaderExtension(
    "\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kExtendedStreamProperties(
    "\xCB\xA5\xE6\x14\x72\xC6\x32\x43\x83\x99\xA9\x69\x52\x06\x5B\x5A", 16);
const std::string kVideoMedia(
    "\xC0\xEF\x19\xBC\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B", 16);
const std::string kAudioMedia(
    "\x40\x9E\x69\xF8\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B", 16);
const std::string kDataObject(
    "\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);

// The stored size counts the 16-byte GUID and the size field itself, so an empty body gives 24,
// the least the reader accepts.
std::string Object(const std::string& guid, std::string_view body) {
  return guid + Le(24 + body.size(), 8) + std::string(body);
}

// Comes to 40 bytes, with the FourCC at offset 16. The casts keep a negative height to its 32-bit
// pattern: -240 is stored as FFFFFF10 in hex.
std::string Bitmap(std::string_view fourcc, int32_t width, int32_t height) {
  return Le(40, 4) + Le(static_cast<uint32_t>(width), 4) +
         Le(static_cast<uint32_t>(height), 4) + Le(1, 2) + Le(24, 2) +
         std::string(fourcc) + std::string(20, '\0');
}

// The fields before the type-specific data add up to 54 bytes, the offset at which the reader
// expects that data.
std::string Stream(const std::string& type, std::string_view specific) {
  return Object(kStreamProperties, type + std::string(16, '\0') + Le(0, 8) +
                                       Le(specific.size(), 4) + Le(0, 4) +
                                       Le(1, 2) + Le(0, 4) +
                                       std::string(specific));
}

// Eleven bytes precede the bitmap header: width, height, a flags byte and the 2-byte format size.
// The body is thus 54 + 11 + 40 = 105 bytes.
std::string Video(std::string_view fourcc, int32_t width, int32_t height) {
  const std::string format = Bitmap(fourcc, width, height);
  return Stream(kVideoMedia, Le(static_cast<uint32_t>(width), 4) +
                                 Le(static_cast<uint32_t>(height), 4) + "\x02" +
                                 Le(format.size(), 2) + format);
}

std::string Audio() { return Stream(kAudioMedia, std::string(18, '\0')); }

// The reader goes by the header's size and ignores the count, so it need not match the objects
// given. The data object after it lies outside that size.
std::string Header(std::string_view objects, uint32_t count = 2) {
  return Object(kHeader, Le(count, 4) + "\x01\x02" + std::string(objects)) +
         Object(kDataObject, std::string(26, '\0'));
}

// The 16 + 2 + 4 bytes ahead of the objects are the 22 the reader skips.
std::string Extension(std::string_view objects) {
  return Object(kHeaderExtension, std::string(16, '\0') + Le(6, 2) +
                                      Le(objects.size(), 4) +
                                      std::string(objects));
}

// Extended stream properties with a name and a payload extension, ending in
// the stream's own properties object.
std::string Extended(std::string_view stream) {
  // After 60 fixed bytes come the two counts, one each. The name takes 4 + 4 bytes and the payload
  // extension 22 + 3, so the reader must step over 33 bytes to reach the stream. A wrong length in
  // either would make it miss the stream.
  return Object(kExtendedStreamProperties,
                std::string(60, '\0') + Le(1, 2) + Le(1, 2) + Le(0, 2) +
                    Le(4, 2) + std::string("n\0m\0", 4) +
                    std::string(16, '\0') + Le(2, 2) + Le(3, 4) + "abc" +
                    std::string(stream));
}

std::optional<VideoFacts> Facts(const std::string& bytes) {
  SparseFile file(bytes);
  return ReadAsfFacts(file.Reader());
}

// The negative height must come back as 240, and the second of two video streams must not replace
// the first. The last case passes through two levels of nesting, the deepest at which a stream is
// still found.
TEST(ReadAsfFacts, FindsTheFirstVideoStreamsBitmapInfoHeader) {
  const std::string file_properties = Object(kFileProperties, "props");
  const ExpectedFacts cases[] = {
      {"video", Header(file_properties + Video("WMV3", 1280, 720)), "WMV3",
       1280, 720},
      {"audio first", Header(Audio() + Video("WVC1", 1920, 1080)), "WVC1", 1920,
       1080},
      {"two video streams",
       Header(Video("MSS2", 1024, 768) + Video("WMV1", 8, 8)), "MSS2", 1024,
       768},
      {"rows top down", Header(Video("WMV2", 320, -240)), "WMV2", 320, 240},
      {"in the header extension alone",
       Header(Audio() + Extension(Extended(Video("WMV3", 640, 480)))), "WMV3",
       640, 480},
  };
  for (const ExpectedFacts& c : cases) {
    ExpectFactsWholeAndChunked(ReadAsfFacts, c, 7);
  }
}

TEST(ReadAsfFacts, GivesNothingWithoutAWholeVideoStream) {
  const std::string video = Video("WMV3", 64, 48);
  const std::string whole = Header(Audio() + video);
  std::string short_format = video;
  // Offset 87 is the low byte of the format size: 24 for the object header, 54 to the
  // type-specific data, 9 within it. The bytes themselves are all still there, so only the size
  // field can cause the refusal.
  short_format[24 + 54 + 9] = 39;  // format data too short for its header
  std::string lying = video;
  // This is the second byte of the size, so 129 becomes 129 + 4 * 256 = 1153.
  lying[17] = 4;  // a kilobyte more than the header holds
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"only audio", Header(Audio())},
      {"no header object", Object(kDataObject, std::string(26, '\0'))},
      {"format too short", Header(short_format)},
      {"object poking out of the header", Header(Audio() + lying)},
      {"object smaller than its header",
       Header(kFileProperties + Le(10, 8) + video)},
      {"nested too deep",
       Header(Extension(Extension(Extension(Extended(video)))))},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Facts(c.file)) << c.what;
  }
  // Cut anywhere before the video stream's BITMAPINFOHEADER ends.
  const std::size_t end = whole.find("WMV3") + 24;
  // The header's stated size stays as it was, so the reader has to notice the cut from the bytes
  // it fails to get.
  for (std::size_t cut = 0; cut < end; ++cut) {
    EXPECT_FALSE(Facts(whole.substr(0, cut))) << "cut at " << cut;
  }
  // The FourCC is 16 bytes into the 40-byte bitmap header, so 24 bytes from its start reach
  // exactly the end; nothing after that is needed.
  EXPECT_TRUE(Facts(whole.substr(0, end)));
}

TEST(ReadAsfFacts, StaysWithinItsBounds) {
  // More objects than a reader visits: it gives up before the video.
  std::string crowded;
  for (int i = 0; i < kMaxVisits; ++i) crowded += Object(kFileProperties, "");
  EXPECT_FALSE(Facts(Header(crowded + Video("WMV3", 64, 48))));
  // Removes eight of the empty 24-byte objects, which leaves visits for the video stream.
  crowded.resize(crowded.size() - 24 * 8);
  EXPECT_TRUE(Facts(Header(crowded + Video("WMV3", 64, 48))));
}

}  // namespace
}  // namespace kadotag::media
