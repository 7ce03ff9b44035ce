#include "export/save_selection.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "camera/picture_table.h"
#include "export/clip_export.h"
#include "export/photo_export.h"

int SaveReport::Count(FileResult result) const {
  int n = 0;
  for (const SavedFile& file : files) n += file.result == result ? 1 : 0;
  return n;
}

const SavedFile* SaveReport::FirstFailure() const {
  for (const SavedFile& file : files) {
    if (file.result == FileResult::kFailed) return &file;
  }
  return nullptr;
}

namespace {

enum class Existing { kNone, kReplaceable, kInTheWay };

// Whether something of that name is there, and whether it is a file we may
// replace; `error` says why one that is there cannot be.
Existing CheckExisting(const std::string& path, int* error) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file != nullptr) {
    std::fclose(file);
    return Existing::kReplaceable;
  }
  *error = errno;
  // Something is there that we may not replace (not writable, a folder): say
  // so rather than let a rename quietly put a new file over a protected one.
  return *error == ENOENT ? Existing::kNone : Existing::kInTheWay;
}

// One file of the run: asked about when it exists, written by `write`, and
// one step for the hooks either way.
template <typename Write>
void SaveOneFile(const std::string& path, SaveHooks& hooks, SaveReport* report, Write write) {
  SavedFile saved{path, FileResult::kFailed, 0};
  switch (CheckExisting(path, &saved.error)) {
    case Existing::kInTheWay:
      break;
    case Existing::kReplaceable:
      if (!hooks.ReplaceExisting(path)) {
        saved.result = FileResult::kKept;
        break;
      }
      [[fallthrough]];
    case Existing::kNone:
      saved.error = 0;
      if (write(&saved.error)) saved.result = FileResult::kSaved;
      break;
  }
  report->files.push_back(std::move(saved));
  hooks.FileDone();
}

void SaveClips(const SaveTarget& target, SaveHooks& hooks, SaveReport* report) {
  int n = 1;
  for (int i = 0; i < picture_table.picture_count && i < kMaxPictures; ++i) {
    const PictureRecord& record = picture_table.records[i];
    if (record.selected == 0 || record.kind != kPictureClipStart) continue;
    const std::string path = ClipFileName(target, n++);
    const int frames = ClipFrameCount(i);
    SaveOneFile(path, hooks, report, [&](int* error) {
      hooks.WritingClip(true);
      const bool saved = SaveClip(i, frames, path, error);
      hooks.WritingClip(false);
      return saved;
    });
    i += frames - 1;
  }
}

void SavePhotos(const SaveTarget& target, SaveHooks& hooks, SaveReport* report) {
  int n = 1;
  for (int i = 0; i < picture_table.picture_count && i < kMaxPictures; ++i) {
    // The photo decoder reads the current picture.
    picture_table.current_picture = i;
    const PictureRecord& record = picture_table.records[i];
    if (record.selected == 0 || record.kind != kPicturePhoto) continue;
    const std::string path = PhotoFileName(target, n++);
    SaveOneFile(path, hooks, report, [&](int* error) { return SaveCurrentPhoto(path, target.save_type, error); });
  }
}

}  // namespace

SaveReport SaveSelection(const SaveTarget& target, SaveHooks& hooks) {
  uint16_t photos = 0;
  uint16_t clips = 0;
  CountSelected(&photos, &clips);
  SaveReport report;
  if (clips > 0) SaveClips(target, hooks, &report);
  if (photos > 0) SavePhotos(target, hooks, &report);
  return report;
}
