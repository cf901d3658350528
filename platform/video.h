// The facts of a video file: frame size and the first video stream's codec.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/video_facts.h"
#include "platform/files.h"

namespace kadotag::platform {

// What every backend answers of a file, as the portable readers do: never
// a container of kUnknown, and a frame size that names show as signed.
using media::VideoFacts;

// The system's library for reading video files, ready from construction to
// destruction: held for a whole batch, from before its codec table is loaded
// until after its lists are freed, whichever way the batch ends. Readers and
// probes work only while it is held.
class VideoLibrary {
 public:
  VideoLibrary();
  ~VideoLibrary();
  VideoLibrary(const VideoLibrary&) = delete;
  VideoLibrary& operator=(const VideoLibrary&) = delete;
};

// Reads video files from construction to destruction (one per batch).
class VideoReader {
 public:
  VideoReader();
  ~VideoReader();
  VideoReader(const VideoReader&) = delete;
  VideoReader& operator=(const VideoReader&) = delete;

  // The frame size and the first video stream's codec of the very file that
  // was pinned, by the reader its contents call for; fails when it is no
  // longer that file, when it is of no kind the backend reads, or when any
  // of them can't be read.
  ErrorOr<VideoFacts> Facts(const PinnedFile& file) const;
};

// The extensions, lower case and with their dot, of the files that a folder
// scan collects.
std::vector<std::string> CollectedExtensions();

// One file's turn as the probe found it: the very file pinned for its
// rename, and its facts; neither, but the reason, when it is no video file
// that can be read.
struct ProbedFile {
  std::string path;
  std::optional<PinnedFile> pinned;  // set whenever facts are
  ErrorOr<VideoFacts> facts = KadotagError::kNotAVideo;
};

// The name a file would be renamed to, made from its path and facts; empty
// where there is none: the name NameTaken will be asked about. Asked on any
// thread of a probe.
using NewNameOf =
    std::function<std::string(std::string_view path, const VideoFacts& facts)>;

// The files of one batch probed in the order of their turns, from
// construction to destruction. Where the system allows, the files of one
// folder share one hold on it and the next files are read ahead while a
// question waits: the backend's own affair, invisible in what it hands out.
// What a batch needs of each file handed out: to be as it is at its turn,
// which a question shows; or as it was found, for a batch listed whole
// before any answer, whose renames check each file again.
enum class ProbeTurns { kEachAtItsTurn, kAllAhead };

class VideoProbe {
 public:
  // next_path hands out the batch's paths in turn, nothing after the last;
  // it may be asked ahead of their turns. Where new_name_of is given, the
  // probe may look for each file's new name while it has the folder at
  // hand, and NameTaken then answer from that.
  VideoProbe(std::function<std::optional<std::string>()> next_path,
             ProbeTurns turns, NewNameOf new_name_of = nullptr);
  ~VideoProbe();
  VideoProbe(const VideoProbe&) = delete;
  VideoProbe& operator=(const VideoProbe&) = delete;

  // The next file, probed; nothing once every file has had its turn.
  std::optional<ProbedFile> Next();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kadotag::platform
