// The facts of an AVI file: frame size and the first video stream's FourCC.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"

namespace kadotag::platform {

struct AviFacts {
  int32_t width = 0;
  int32_t height = 0;
  std::string fourcc;  // 0 to 4 bytes
};

// Reads AVI files from construction to destruction (one per batch).
class AviReader {
 public:
  AviReader();
  ~AviReader();
  AviReader(const AviReader&) = delete;
  AviReader& operator=(const AviReader&) = delete;

  // The frame size and the first video stream's FourCC of the very file
  // that was pinned; fails when it is no longer that file or when any of
  // them can't be read.
  ErrorOr<AviFacts> Facts(const PinnedFile& file) const;
};

// One file's turn as the probe found it: the very file pinned for its
// rename, and its facts; neither, but the reason, when it is no AVI file
// that can be read.
struct ProbedFile {
  std::string path;
  std::optional<PinnedFile> pinned;  // set whenever facts are
  ErrorOr<AviFacts> facts = std::error_code();
};

// The files of one batch probed in the order of their turns, from
// construction to destruction. Where the system allows, the files of one
// folder share one hold on it and the next files are read ahead while a
// question waits: the backend's own affair, invisible in what it hands out.
class AviProbe {
 public:
  // next_path hands out the batch's paths in turn, nothing after the last;
  // it may be asked ahead of their turns.
  explicit AviProbe(std::function<std::optional<std::string>()> next_path);
  ~AviProbe();
  AviProbe(const AviProbe&) = delete;
  AviProbe& operator=(const AviProbe&) = delete;

  // The next file, probed; nothing once every file has had its turn.
  std::optional<ProbedFile> Next();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kadotag::platform
