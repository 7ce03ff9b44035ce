// A picture received in memory strips, Qt-free: the source's strips are
// checked against the size it announced before a byte is copied, so a strip
// that does not fit is refused rather than written past the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "abi/twain.h"

// Larger pictures than this are refused outright; the camera's largest is 1280 x 960.
constexpr int kMaxPictureSide = 8192;

class MemoryPicture {
 public:
  // False for a size that is not positive or above kMaxPictureSide.
  bool Start(int width, int height);
  // Copies one strip of uncompressed 24-bit RGB rows; false when the strip
  // does not fit the picture or its buffer of `buffer_length` bytes.
  bool AddStrip(const TW_IMAGEMEMXFER& strip, uint32_t buffer_length);
  // True once every row has arrived.
  bool Complete() const;

  int width() const { return width_; }
  int height() const { return height_; }
  // Top-down RGB24 rows.
  const std::vector<uint8_t>& rgb() const { return rgb_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgb_;
  std::vector<bool> rows_seen_;
};
