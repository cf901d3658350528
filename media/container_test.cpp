#include "media/container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "tests/support/sparse_file.h"

namespace kadotag::media {
namespace {

TEST(ContainerOf, TellsContainersFromTheirFirstBytes) {
  using namespace std::string_literals;
  const struct {
    std::string head;
    Container container;
  } cases[] = {
      {"RIFF\x10\0\0\0AVI "s, Container::kRiffAvi},
      {"RIFF\x10\0\0\0WAVE"s, Container::kUnknown},
      {"RIFF\x10\0\0\0AVI"s, Container::kUnknown},
      {"\x1A\x45\xDF\xA3\xA3\x42\x86\x81"s, Container::kMatroska},
      {"\0\0\0\x20"
       "ftypisom"s,
       Container::kIsoBmff},
      {"\0\0\0\x08"
       "wide"s,
       Container::kIsoBmff},
      {"\0\0\0\x01"
       "mdat"s,
       Container::kIsoBmff},
      {"\0\0\0\x20"
       "ftyp"s,
       Container::kIsoBmff},
      {"\0\0\0\x20"
       "ftp"s,
       Container::kUnknown},
      {"\0\0\0\x20"
       "mvhd"s,
       Container::kUnknown},
      {"\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s,
       Container::kAsf},
      {"\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE"s,
       Container::kUnknown},
      {"FLV\x01\x05\0\0\0\x09"s, Container::kFlv},
      {"FLV\x02\x05\0\0\0\x09"s, Container::kUnknown},
      {"OggS\0\x02"s, Container::kOgg},
      {"\0\0\1\xBA\x44"s, Container::kMpegPs},
      {"\0\0\1\xB3\x16"s, Container::kMpegPs},
      {"\0\0\1\xB5\x14"s, Container::kUnknown},
      {"\x47\x40\0\x10"s, Container::kMpegTs},
      {"\x40\0\0\0\x47\x40"s, Container::kMpegTs},
      {"not a video\n"s, Container::kUnknown},
      {""s, Container::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContainerOf(c.head), c.container) << c.head;
  }
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The rows of a table that the fixture scripts wrote, by column name.
std::vector<std::map<std::string, std::string>> ReadTable(
    const std::string& path) {
  std::ifstream in(path);
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) {
      fields.push_back(field);
    }
    if (names.empty()) {
      names = fields;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i) {
      row[names[i]] = fields[i];
    }
    rows.push_back(row);
  }
  return rows;
}

// The facts of every fixture, against what ffprobe says of it. ffprobe shows no
// tag for a Matroska track with a codec ID of its own, nor for FLV; there the
// ID that ffmpeg writes for its codec, or the key read for an FLV codec, stands
// in. MPEG and Ogg streams carry no FourCC nor size of their own: the codec's
// AVI FourCC stands in, and the size is the picture's, which ffprobe gives as
// width and height (its coded size is the macroblocks').
TEST(ReadVideoFacts, AgreesWithFfprobeOnMadeAndRealFiles) {
  const std::map<std::string, std::string> matroska_ids = {
      {"h264", "V_MPEG4/ISO/AVC"},
      {"hevc", "V_MPEGH/ISO/HEVC"},
      {"av1", "V_AV1"},
      {"vp9", "V_VP9"},
      {"vp8", "V_VP8"},
      {"mpeg4", "V_MPEG4/ISO/ASP"},
      {"mjpeg", "V_MJPEG"},
  };
  const std::map<std::string, std::string> flv_keys = {
      {"flv1", "FLV1"}, {"flashsv", "FSV1"}, {"flashsv2", "FSV2"},
      {"vp6f", "VP6F"}, {"vp6a", "VP6A"},    {"h264", "H264"},
  };
  const std::map<std::string, std::string> stream_keys = {
      {"h264", "H264"},       {"hevc", "HEVC"},   {"mpeg1video", "mpg1"},
      {"mpeg2video", "mpg2"}, {"theora", "theo"}, {"vp8", "VP80"},
  };
  const std::vector<std::string> stream_extensions = {
      ".ts", ".m2ts", ".mts", ".mpg", ".vob", ".m2v", ".ogv"};
  int checked = 0;
  for (const std::string folder :
       {KADOTAG_TEST_DATA "/media/", KADOTAG_TEST_DATA "/media/debian/"}) {
    const auto rows = ReadTable(folder + "ffprobe.tsv");
    ASSERT_FALSE(rows.empty()) << folder;
    for (const auto& row : rows) {
      const std::string& name = row.at("file");
      SparseFile file(ReadWhole(folder + name));
      const auto facts = ReadVideoFacts(file.Reader());
      ASSERT_TRUE(facts) << name;
      const std::string extension = name.substr(name.rfind('.'));
      const bool stream =
          std::find(stream_extensions.begin(), stream_extensions.end(),
                    extension) != stream_extensions.end();
      const std::string& tag = row.at("codec_tag_string");
      const bool flv =
          name.size() > 4 && name.substr(name.size() - 4) == ".flv";
      const std::string codec = stream ? stream_keys.at(row.at("codec_name"))
                                : tag != "[0][0][0][0]" ? tag
                                : flv ? flv_keys.at(row.at("codec_name"))
                                      : matroska_ids.at(row.at("codec_name"));
      EXPECT_EQ(facts->codec, codec) << name;
      const std::string size = stream ? "" : "coded_";
      EXPECT_EQ(std::to_string(facts->width), row.at(size + "width")) << name;
      EXPECT_EQ(std::to_string(facts->height), row.at(size + "height")) << name;
      // The start of the file and the window of its headers.
      EXPECT_LE(file.reads.size(), 4u) << name;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(ReadVideoFacts, GivesNothingForOtherFiles) {
  for (const std::string name : {"not_video.avi", "audio_only.avi"}) {
    SparseFile file(ReadWhole(KADOTAG_TEST_DATA "/" + name));
    EXPECT_FALSE(ReadVideoFacts(file.Reader())) << name;
  }
  // A text whose first letter is a transport stream's sync byte.
  std::string text;
  while (text.size() < 2000) text += "GNU GENERAL PUBLIC LICENSE\n";
  SparseFile licence(text);
  EXPECT_FALSE(ReadVideoFacts(licence.Reader()));
  // Known by its start, broken after it.
  SparseFile cut(
      ReadWhole(KADOTAG_TEST_DATA "/media/vp9_64x48.webm").substr(0, 100));
  EXPECT_FALSE(ReadVideoFacts(cut.Reader()));
}

}  // namespace
}  // namespace kadotag::media
