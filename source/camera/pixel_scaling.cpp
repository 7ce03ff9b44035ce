#include "camera/pixel_scaling.h"

#include <algorithm>
#include <cstddef>
#include <vector>

void ScalePixels(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh) {
  if (src == nullptr || dst == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const std::size_t src_stride = static_cast<std::size_t>(sw) * 3;
  // Every row samples the same columns: their offsets and weights once, not a
  // 64-bit division per pixel (a library call on a 32-bit processor).
  struct Column {
    std::size_t left;   // byte offset of the left source pixel
    unsigned right;     // 3, or 0 at the right edge
    uint32_t fx;        // weight of the right pixel in 256ths
  };
  std::vector<Column> columns(static_cast<std::size_t>(dw));
  for (int x = 0; x < dw; ++x) {
    // 64-bit products: a 4000-pixel side times 256 times 4000 overflows 32 bits.
    const int64_t vx = static_cast<int64_t>(x) * sw * 256 / dw;
    const int sx = static_cast<int>(vx / 256);
    columns[static_cast<std::size_t>(x)] = {static_cast<std::size_t>(sx) * 3, sx < sw - 1 ? 3u : 0u,
                                            static_cast<uint32_t>(vx % 256)};
  }
  for (int y = 0; y < dh; ++y) {
    const int64_t vy = static_cast<int64_t>(y) * sh * 256 / dh;
    const int sy = static_cast<int>(vy / 256);
    const uint32_t fy = static_cast<uint32_t>(vy % 256);
    const uint8_t* row0 = src + static_cast<std::size_t>(sy) * src_stride;
    const uint8_t* row1 = sy < sh - 1 ? row0 + src_stride : row0;
    uint8_t* out = dst + static_cast<std::size_t>(y) * dw * 3;
    for (const Column& column : columns) {
      const uint8_t* p00 = row0 + column.left;
      const uint8_t* p01 = p00 + column.right;
      const uint8_t* p10 = row1 + column.left;
      const uint8_t* p11 = p10 + column.right;
      const uint32_t fx = column.fx;
      for (int c = 0; c < 3; ++c) {
        const uint32_t top = p00[c] * (256 - fx) + p01[c] * fx;
        const uint32_t bottom = p10[c] * (256 - fx) + p11[c] * fx;
        *out++ = static_cast<uint8_t>((bottom * fy + top * (256 - fy)) >> 16);
      }
    }
  }
}

void ExchangeRowPairs(uint8_t* data, int width, int height) {
  if (data == nullptr || width <= 0) return;
  const std::size_t w = static_cast<std::size_t>(width);
  for (int g = 0; 4 * g + 2 < height; ++g) {
    std::swap_ranges(data + (4 * g + 1) * w, data + (4 * g + 2) * w, data + (4 * g + 2) * w);
  }
}
