// Where the Windows form of each picture lives, beside the committed art, and
// which kind of resource it becomes. Toolkit-free: the artwork generator
// writes these files and the resource script names them.
#pragma once

#include <string>

#include "resources/artwork_table.h"

enum class WindowsArtKind { kBitmap, kCursor, kIcon };

// Sides of the progress icon's images: the small and the large system icon.
inline constexpr int kIconSides[] = {16, 32};

// The launcher's and the installer's icon, the desktop's camera: its file
// beside the other Windows forms and the sides of its images.
inline constexpr char kAppIconFile[] = "win32/snapgrab.ico";
inline constexpr int kAppIconSides[] = {16, 24, 32, 48};

WindowsArtKind WindowsArtKindOf(const ArtworkEntry& entry);

// Relative to source/resources/art: "win32/<name>.bmp|.cur|.ico", or the
// committed file itself when it is already a Windows bitmap (the skin).
std::string WindowsArtFile(const ArtworkEntry& entry);

// True when the committed file serves Windows as it is.
constexpr bool ServedAsIs(const ArtworkEntry& entry) { return entry.format == ArtworkFormat::kIndexed8; }
