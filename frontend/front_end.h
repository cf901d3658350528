// What the batch needs from the program's front end: it asks about
// proposals and reports what happened; the front end decides how that looks
// (a terminal dialog, a GTK dialog, a Windows message box).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kadotag {

enum class Answer { kYes, kNo, kCancel };

// One file's rename as it is put to the user. The bytes are the file's own,
// not yet made safe for display.
struct Proposal {
  std::string_view path;
  int32_t width = 0;
  int32_t height = 0;
  std::string_view fourcc;      // or the codec ID that stands for it
  std::string_view codec_name;  // as it goes into the new name
  std::string_view new_name;
  int position = 0;  // 1 for the first file of the batch
  int count = 0;
};

// Why a file of the batch is passed over.
enum class FileProblem {
  kCannotOpen,    // no AVI file, or one that can't be read
  kCannotRename,  // the answer was Yes and the rename failed
};

// The live count of folders searched and AVI files found while the batch
// collects its files; gone from the screen by Finish or when it goes.
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  // One more folder searched, with the AVI files found in it; false once the
  // user has asked to stop.
  virtual bool FolderSearched(std::size_t avi_files) = 0;
  virtual void Finish() = 0;
  virtual bool cancelled() const = 0;
};

// The lines of the command-line help that tell one program of a system
// from the other: what a run without arguments shows, and the line on exit
// status 2. Empty where the system has no such help.
struct HelpLines {
  std::string without_arguments;
  std::string exit_status_two;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  virtual HelpLines Help() const { return {}; }

  // Yes renames, No passes the file over, Cancel stops the batch. A question
  // that can't be put counts as No.
  virtual Answer Ask(const Proposal& proposal) = 0;
  virtual void Warn(const std::string& path, FileProblem problem) = 0;
  // text: the about and usage text, composed by the batch.
  virtual void ShowAbout(const std::string& text) = 0;
  // No codec table could be read at any of places (in the order they
  // count); the batch ends.
  virtual void ShowCodecTableError(const std::vector<std::string>& places) = 0;
  // The user chose Cancel; the batch ends after this report.
  virtual void ShowStopped() = 0;
  // A path of the command line (as it was given) names nothing.
  virtual void ReportMissingPath(const std::string& path) = 0;
  // Called as the search begins; the count it shows is the front end's.
  virtual std::unique_ptr<SearchProgress> StartSearch() = 0;
};

}  // namespace kadotag
