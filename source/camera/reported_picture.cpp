#include "camera/reported_picture.h"

#include <cstddef>

#include "camera/decoding.h"
#include "camera/packed_bitmap.h"
#include "platform/memory.h"

namespace {

// What the library's resampler accepts.
constexpr int kLargestSide = 16384;

bool IsSide(int side) { return side > 0 && side <= kLargestSide; }

std::size_t PixelBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

}  // namespace

void* ResizePicture(void* bitmap, int width, int height) {
  if (bitmap == nullptr) return nullptr;
  const int own_width = BitmapWidth(bitmap);
  const int own_height = BitmapHeight(bitmap);
  const bool sound = IsSide(own_width) && IsSide(own_height) && IsSide(width) && IsSide(height) &&
                     BlockSize(bitmap) >= kBitmapHeaderSize + PixelBytes(own_width, own_height);
  if (sound && own_width == width && own_height == height) return bitmap;

  void* resized = sound ? NewScaledBitmap(bitmap, width, height, ResampleWithLibrary) : nullptr;
  FreeBlock(bitmap);
  return resized;
}

void* DecodeReportedPicture() {
  // Enlarging for "QQ_ZOOM" and doubling for "Increase Resolution" are one
  // resample from the decoded picture straight to the size told.
  return ResizePicture(DecodeCurrentPicture(), static_cast<int>(ReportedWidth()),
                       static_cast<int>(ReportedHeight()));
}
