/*
 * Copies a 24-bit bitmap block, once ReadThumbnail accepts it, into a top-down RGB888 QImage.
 */
#include "ui/qt/dib_image.h"

#include <cstdint>

#include "ui/rules/thumbnail_cache.h"

QImage DibToImage(const void* block) {
  const BitmapRows rows = ReadThumbnail(block);
  if (!rows) return {};
  const int width = rows.width;
  const int height = rows.height;
  const auto* bytes = static_cast<const uint8_t*>(block);

  QImage image(width, height, QImage::Format_RGB888);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    // Rows lie stride bytes apart after the header, last row first: with height 240, picture row 0
    // is stored row 239.
    const uint8_t* row = bytes + kBitmapHeaderSize + static_cast<std::size_t>(height - 1 - y) * rows.stride;
    uint8_t* out = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      out[3 * x] = row[3 * x + 2];
      out[3 * x + 1] = row[3 * x + 1];
      out[3 * x + 2] = row[3 * x];
    }
  }
  return image;
}
