#include "ui/qt/dib_image.h"

#include <cstdint>
#include <cstring>

#include "platform/memory.h"

namespace {

constexpr std::size_t kHeaderSize = 40;

int32_t ReadInt32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return static_cast<int32_t>(v);
}

uint16_t ReadUInt16(const uint8_t* p) {
  uint16_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

QImage DibToImage(const void* block) {
  if (block == nullptr) return {};
  const std::size_t size = BlockSize(const_cast<void*>(block));
  if (size < kHeaderSize) return {};
  const auto* bytes = static_cast<const uint8_t*>(block);
  const int32_t width = ReadInt32(bytes + 4);
  const int32_t height = ReadInt32(bytes + 8);
  if (ReadUInt16(bytes + 14) != 24 || width <= 0 || height <= 0 || width > 8192 || height > 8192) return {};
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  if (size - kHeaderSize < stride * static_cast<std::size_t>(height)) return {};

  QImage image(width, height, QImage::Format_RGB888);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bytes + kHeaderSize + static_cast<std::size_t>(height - 1 - y) * stride;
    uint8_t* out = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      out[3 * x] = row[3 * x + 2];
      out[3 * x + 1] = row[3 * x + 1];
      out[3 * x + 2] = row[3 * x];
    }
  }
  return image;
}
