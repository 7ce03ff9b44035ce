/*
 * Turns the save dialog's path into a target and derives every output name from it. ApplySavePath
 * validates the path and strips its extension into the base. PhotoFileName then appends a
 * zero-padded number to the base, and ClipFileName appends one to the folder part. The shared
 * save_target keeps its value until ResetSaveTarget or an ApplySavePath call on it overwrites it.
 */
#include "export/save_target.h"

#include <cstdio>

#include "platform/path_separators.h"

SaveTarget save_target;

void ResetSaveTarget() { save_target = SaveTarget{}; }

bool ApplySavePath(const std::string& path, SaveType type, SaveTarget* target) {
  if (path.empty() || path.size() > kMaxSavePath || IsPathSeparator(path.back())) return false;
  const std::size_t slash = LastPathSeparator(path);
  const std::size_t name_offset = slash == std::string::npos ? 0 : slash + 1;
  std::string base = path;
  const std::size_t dot = path.rfind('.');
  // A dot in a folder name is left alone: for "a.b/trip", dot 1 is before name_offset 4, so the
  // base stays whole.
  if (dot != std::string::npos && dot >= name_offset && dot + 1 < path.size()) base.resize(dot);
  target->save_base = std::move(base);
  target->save_type = type;
  target->save_name_offset = static_cast<int>(name_offset);
  return true;
}

namespace {
std::string Numbered(const std::string& prefix, int n, const char* extension) {
  char number[16];
  // %03d pads but never cuts: 7 gives "007." and 1234 gives "1234.".
  std::snprintf(number, sizeof number, "%03d.", n);
  return prefix + number + extension;
}
}  // namespace

std::string PhotoFileName(const SaveTarget& target, int n) {
  return Numbered(target.save_base, n, target.save_type == SaveType::kJpeg ? "jpg" : "bmp");
}

std::string ClipFolder(const SaveTarget& target) {
  // Offset 0 means the path held no separator.
  if (target.save_name_offset <= 0) return ".";
  return target.save_base.substr(0, static_cast<std::size_t>(target.save_name_offset) - 1);
}

std::string ClipFileName(const SaveTarget& target, int n) {
  // The separator the chosen path itself used, so a Windows path stays one.
  const int offset = target.save_name_offset;
  // The bound check keeps an offset beyond the base from indexing past it; "C:\photo" with offset
  // 3 picks the '\' at index 2.
  const bool has_folder = offset > 0 && static_cast<std::size_t>(offset) <= target.save_base.size();
  const char separator = has_folder ? target.save_base[static_cast<std::size_t>(offset) - 1] : '/';
  return Numbered(ClipFolder(target) + separator + "video", n, "avi");
}
