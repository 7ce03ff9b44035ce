/*
 * Assembles one picture from uncompressed 24-bit RGB strips into top-down rows. Start fixes the
 * size and clears both the pixel buffer and a flag for each row. AddStrip checks each strip
 * against that size and against its own buffer, then copies its rows and flags them. Complete
 * reports whether every row has been flagged. Start must run first: until it does, AddStrip
 * refuses and Complete is false.
 */
#include "memory_picture.h"

#include <algorithm>
#include <cstring>

bool MemoryPicture::Start(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
  width_ = width;
  height_ = height;
  rgb_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
  // Calling Start again clears every flag, so rows from an earlier picture never count toward the
  // new one.
  rows_seen_.assign(static_cast<std::size_t>(height), false);
  return true;
}

bool MemoryPicture::AddStrip(const TW_IMAGEMEMXFER& strip, uint32_t buffer_length) {
  if (width_ == 0 || strip.Memory.TheMem == nullptr) return false;
  const uint64_t row_bytes = static_cast<uint64_t>(width_) * 3;
  if (strip.Compression != TWCP_NONE || strip.XOffset != 0 || strip.Columns != static_cast<uint32_t>(width_)) {
    return false;
  }
  // Stored rows may be padded. With width 1280 a row needs 3840 bytes, and only those are copied
  // out of each BytesPerRow-long stored row.
  if (strip.BytesPerRow < row_bytes) return false;
  if (static_cast<uint64_t>(strip.YOffset) + strip.Rows > static_cast<uint64_t>(height_)) return false;
  const uint64_t needed = static_cast<uint64_t>(strip.BytesPerRow) * strip.Rows;
  // Every byte read lies inside BytesWritten, and BytesWritten lies inside the caller's buffer. A
  // strip that arrives twice overwrites its rows and leaves their flags set.
  if (needed > strip.BytesWritten || strip.BytesWritten > buffer_length) return false;
  const auto* from = static_cast<const uint8_t*>(strip.Memory.TheMem);
  for (uint32_t r = 0; r < strip.Rows; ++r) {
    const std::size_t y = strip.YOffset + r;
    std::memcpy(rgb_.data() + y * row_bytes, from + static_cast<std::size_t>(r) * strip.BytesPerRow, row_bytes);
    rows_seen_[y] = true;
  }
  return true;
}

bool MemoryPicture::Complete() const {
  return width_ > 0 && std::all_of(rows_seen_.begin(), rows_seen_.end(), [](bool seen) { return seen; });
}
