/*
 * Maps each artwork entry to the kind of Windows resource it becomes and the file that holds it:
 * the hand cursor and the progress icon by id, every other converted picture as a bitmap.
 */
#include "windows_art_files.h"

WindowsArtKind WindowsArtKindOf(const ArtworkEntry& entry) {
  if (entry.id == kHandCursor) return WindowsArtKind::kCursor;
  if (entry.id == kProgressIcon) return WindowsArtKind::kIcon;
  return WindowsArtKind::kBitmap;
}

std::string WindowsArtFile(const ArtworkEntry& entry) {
  if (ServedAsIs(entry)) return std::string(entry.file);
  // With no dot, rfind gives npos and the substr keeps the whole name as the stem.
  const std::string_view stem = entry.file.substr(0, entry.file.rfind('.'));
  const char* extension = WindowsArtKindOf(entry) == WindowsArtKind::kCursor ? ".cur"
                          : WindowsArtKindOf(entry) == WindowsArtKind::kIcon ? ".ico"
                                                                             : ".bmp";
  return "win32/" + std::string(stem) + extension;
}
