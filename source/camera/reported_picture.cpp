#include "camera/reported_picture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/pixel_scaling.h"
#include "platform/memory.h"

namespace {

// What the library's resampler accepts.
constexpr int kLargestSide = 16384;
constexpr std::size_t kWidthOffset = 4;
constexpr std::size_t kHeightOffset = 8;
constexpr std::size_t kImageSizeOffset = 20;

bool IsSide(int side) { return side > 0 && side <= kLargestSide; }

std::size_t PixelBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint8_t* Pixels(void* bitmap) { return static_cast<uint8_t*>(bitmap) + kBitmapHeaderSize; }

}  // namespace

void* ResizePicture(void* bitmap, int width, int height) {
  if (bitmap == nullptr) return nullptr;
  const int own_width = BitmapWidth(bitmap);
  const int own_height = BitmapHeight(bitmap);
  const bool sound = IsSide(own_width) && IsSide(own_height) && IsSide(width) && IsSide(height) &&
                     BlockSize(bitmap) >= kBitmapHeaderSize + PixelBytes(own_width, own_height);
  if (sound && own_width == width && own_height == height) return bitmap;

  void* resized = sound ? AllocBlock(kBitmapHeaderSize + PixelBytes(width, height)) : nullptr;
  if (resized != nullptr) {
    auto* header = static_cast<uint8_t*>(resized);
    std::memcpy(header, bitmap, kBitmapHeaderSize);
    Put32(header + kWidthOffset, static_cast<uint32_t>(width));
    Put32(header + kHeightOffset, static_cast<uint32_t>(height));
    Put32(header + kImageSizeOffset, static_cast<uint32_t>(PixelBytes(width, height)));
    const bool resampled = imaging_library.IP_ImageResample != nullptr &&
                           imaging_library.IP_ImageResample(Pixels(bitmap), own_width, own_height, Pixels(resized),
                                                            width, height) == 1;
    if (!resampled) ScalePixels(Pixels(bitmap), own_width, own_height, Pixels(resized), width, height);
  }
  FreeBlock(bitmap);
  return resized;
}

void* DecodeReportedPicture() {
  // Enlarging for "QQ_ZOOM" and doubling for "Increase Resolution" are one
  // resample from the decoded picture straight to the size told.
  return ResizePicture(DecodeCurrentPicture(), static_cast<int>(ReportedWidth()),
                       static_cast<int>(ReportedHeight()));
}
