// A reader of the video facts of FLV files.
#pragma once

#include <optional>

#include "media/bounded_reader.h"
#include "media/video_facts.h"

namespace kadotag::media {

// The first video tag's codec, by the key that stands for it where a FourCC
// stands: FLV1 (Sorenson H.263), FSV1 and FSV2 (screen video), VP6F, VP6A
// (VP6 with alpha), H264, HEVC, or the FourCC an extended video tag names
// (hvc1, av01, vp09). The frame size comes from the codec's own header
// where it is plain to read (H.263, VP6, screen video), else from the width
// and height of the onMetaData script tag before it. Nothing unless the file
// is FLV with such a video tag and a frame size.
std::optional<VideoFacts> ReadFlvFacts(const ReadAt& read);
std::optional<VideoFacts> ReadFlvFacts(BoundedReader& reader);

}  // namespace kadotag::media
