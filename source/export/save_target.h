// Where the "Save photos" command writes: the base name chosen in the save
// dialog, the file type, and where the file name starts in the path. Kept
// until the next save command chooses again. Paths separate folders with "/" or
// "\" (platform/path_separators.h).
#pragma once

#include <string>

// The longest path the command accepts from the dialog, in bytes. Longer
// paths are refused rather than cut, which would write somewhere else.
constexpr std::size_t kMaxSavePath = 4000;

// The file type of the photos, chosen by the dialog's filter.
enum class SaveType { kJpeg, kBmp };

struct SaveTarget {
  std::string save_base;  // the chosen path without its last extension
  SaveType save_type = SaveType::kJpeg;
  int save_name_offset = 0;  // bytes of the path before the file name
};

extern SaveTarget save_target;
void ResetSaveTarget();

// The rule that turns the dialog's answer into a target: the file name loses
// its last dot and what follows when at least one character follows it
// ("my.trip.jpg" -> "my.trip", "trip" and "trip." stay whole). The typed
// extension never decides the type; `type`, the dialog's filter, does. False
// for an empty path, one that ends in a separator, or one longer than
// kMaxSavePath.
bool ApplySavePath(const std::string& path, SaveType type, SaveTarget* target);

// save_base + n with at least three digits + ".jpg" or ".bmp".
std::string PhotoFileName(const SaveTarget& target, int n);

// The folder the clips go to: save_base cut before the separator that
// precedes the file name ("" for a file in the root, so clips land in "/";
// "C:" for "C:\photo.jpg"); "." when the chosen path named no folder at all.
std::string ClipFolder(const SaveTarget& target);

// ClipFolder + that separator + "video" + n with at least three digits +
// ".avi" ("/" after "." when the path named no folder).
std::string ClipFileName(const SaveTarget& target, int n);
