// The files of a "Save photos" run: every selected clip as an AVI file, then
// every selected photo as a numbered JPEG or BMP file, each one's outcome
// reported. Asks nothing and shows nothing itself: whoever runs it answers the
// replace question and counts the steps through SaveHooks, and tells the user
// what the report says.
//
// A file counts as saved only when it really reached the disk. A replaced file
// is written beside the old one first and renamed over it when complete, so a
// failed save never loses what was there, nor anything saved before it.
#pragma once

#include <string>
#include <vector>

#include "export/save_target.h"

// What became of one file.
enum class FileResult {
  kSaved,   // the file is in place, complete
  kKept,    // a file of that name was there and the user kept it: nothing written, nothing failed
  kFailed,  // it should have been written and was not; an old file of that name is untouched
};

struct SavedFile {
  std::string path;
  FileResult result = FileResult::kFailed;
  // For kFailed: the system's error number (errno) when the system refused
  // (no space, no permission, no such folder); 0 when the picture itself could
  // not be developed.
  int error = 0;
};

// The outcome of one run, file by file, in the order they were written.
struct SaveReport {
  std::vector<SavedFile> files;

  int Count(FileResult result) const;
  // The first file that failed, or null.
  const SavedFile* FirstFailure() const;
};

class SaveHooks {
 public:
  virtual ~SaveHooks() = default;
  // A file of that name exists and could be replaced: true to replace it.
  virtual bool ReplaceExisting(const std::string& path) = 0;
  // A clip file is being written (on) or is done (off): no events are handled
  // between its frames, so the user should see that work goes on.
  virtual void WritingClip(bool on) = 0;
  // One file is done, whatever became of it.
  virtual void FileDone() = 0;
};

// The selected pictures of the picture table into `target`'s numbered files:
// clips first, then photos; an unselected picture takes no number, a kept or
// failed file keeps its number.
SaveReport SaveSelection(const SaveTarget& target, SaveHooks& hooks);
