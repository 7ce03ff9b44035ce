/*
 * Loads bitmaps, the cursor and the icon from the module that holds this code. Any bitmap whose
 * artwork entry is marked as having alpha is premultiplied in place right after loading, so
 * AlphaBlend can draw it directly.
 */
#include "ui/win32/resource_art.h"

#include <cstdint>
#include <cstdlib>

#include "platform/module_path.h"
#include "resources/artwork_table.h"

namespace {

// The stored 32-bit pictures keep straight alpha (they are the committed
// pictures byte for byte); AlphaBlend wants every colour already multiplied
// by its alpha.
void PremultiplyAlpha(HBITMAP bitmap) {
  DIBSECTION section;
  // Only a DIB section fills the whole DIBSECTION structure.
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section) return;
  if (section.dsBm.bmBitsPixel != 32 || section.dsBm.bmBits == nullptr) return;
  // Finishes pending GDI drawing before the bits are touched directly.
  GdiFlush();
  auto* pixel = static_cast<uint8_t*>(section.dsBm.bmBits);
  // Top-down sections have a negative height; 32-bit rows have no padding.
  const long long count = static_cast<long long>(section.dsBm.bmWidth) * std::abs(section.dsBm.bmHeight);
  for (long long i = 0; i < count; ++i, pixel += 4) {
    const unsigned alpha = pixel[3];
    // Rounded: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>((pixel[c] * alpha + 127) / 255);
  }
}

}  // namespace

HINSTANCE SourceModule() { return static_cast<HINSTANCE>(ModuleBase()); }

HBITMAP LoadArtBitmap(int id) {
  const ArtworkEntry* entry = FindArtwork(id);
  // The cursor and icon ids are in the table but are not bitmaps.
  if (entry == nullptr || id == kHandCursor || id == kProgressIcon) return nullptr;
  auto* bitmap = static_cast<HBITMAP>(
      LoadImageW(SourceModule(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap != nullptr && entry->format == ArtworkFormat::kAlpha) PremultiplyAlpha(bitmap);
  return bitmap;
}

HCURSOR LoadHandCursor() {
  return static_cast<HCURSOR>(LoadImageW(SourceModule(), MAKEINTRESOURCEW(kHandCursor), IMAGE_CURSOR, 0, 0, LR_SHARED));
}

HICON LoadArtIcon(int side) {
  return static_cast<HICON>(LoadImageW(SourceModule(), MAKEINTRESOURCEW(kProgressIcon), IMAGE_ICON, side, side, 0));
}
