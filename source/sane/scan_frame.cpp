/*
 * Converts a decoded bitmap into SANE's frame layout and serves it to the frontend.
 * FrameParameters describes an RGB frame of a given size. RgbRowsFromBitmap flips a bottom-up
 * blue-green-red block into top-down RGB rows. FrameReader holds those rows from Load and hands
 * them out across successive Read calls until Cancel or Clear drops them.
 */
#include "sane/scan_frame.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kBitmapHeaderSize = 40;
constexpr int kChannels = 3;
// Beyond this a frame's line would not fit SANE's int; no camera comes near.
constexpr int kLargestSide = 16384;

// Little-endian whatever the host's order: the bytes 01 00 00 00 read as 1.
int32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

SANE_Parameters FrameParameters(FrameSize size) {
  SANE_Parameters p{};
  p.format = SANE_FRAME_RGB;
  p.last_frame = SANE_TRUE;
  p.depth = 8;
  // A side outside 1..kLargestSide leaves pixels_per_line, bytes_per_line and lines at 0, which is
  // an empty frame.
  if (size.width > 0 && size.height > 0 && size.width <= kLargestSide && size.height <= kLargestSide) {
    p.pixels_per_line = size.width;
    p.bytes_per_line = size.width * kChannels;
    p.lines = size.height;
  }
  return p;
}

bool RgbRowsFromBitmap(const void* bitmap, std::size_t block_size, std::vector<uint8_t>* rows, FrameSize* size) {
  if (bitmap == nullptr || block_size < kBitmapHeaderSize) return false;
  const auto* bytes = static_cast<const uint8_t*>(bitmap);
  const int32_t width = Get32(bytes + 4);
  const int32_t height = Get32(bytes + 8);
  // A negative height would be a top-down bitmap, which decoding never makes.
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return false;
  const std::size_t line = static_cast<std::size_t>(width) * kChannels;
  // Width 80 and height 60 give lines of 240 bytes and need 14400 bytes after the header; the rows
  // are read as packed, with nothing between them.
  if (block_size - kBitmapHeaderSize < line * static_cast<std::size_t>(height)) return false;

  rows->resize(line * static_cast<std::size_t>(height));
  const uint8_t* pixels = bytes + kBitmapHeaderSize;
  for (int32_t y = 0; y < height; ++y) {
    // Output row 0 is the bitmap's last stored row, and each pixel's bytes are swapped from blue,
    // green, red to red, green, blue.
    const uint8_t* from = pixels + line * static_cast<std::size_t>(height - 1 - y);
    uint8_t* to = rows->data() + line * static_cast<std::size_t>(y);
    for (std::size_t x = 0; x < line; x += kChannels) {
      to[x] = from[x + 2];
      to[x + 1] = from[x + 1];
      to[x + 2] = from[x];
    }
  }
  *size = {width, height};
  return true;
}

void FrameReader::Load(std::vector<uint8_t> rows) {
  rows_ = std::move(rows);
  position_ = 0;
  state_ = State::Delivering;
}

SANE_Status FrameReader::Read(SANE_Byte* data, SANE_Int max_length, SANE_Int* length) {
  if (length == nullptr) return SANE_STATUS_INVAL;
  *length = 0;
  switch (state_) {
    case State::Idle: return SANE_STATUS_INVAL;
    case State::Cancelled: return SANE_STATUS_CANCELLED;
    case State::Done: return SANE_STATUS_EOF;
    case State::Delivering: break;
  }
  // The state becomes Done only on the read that finds nothing left, so Delivering stays true
  // until that extra read.
  if (position_ >= rows_.size()) {
    state_ = State::Done;
    rows_ = {};
    return SANE_STATUS_EOF;
  }
  // Checked after the EOF case, so a finished frame answers EOF even to a null buffer; a
  // max_length of 0 answers GOOD with a length of 0.
  if (data == nullptr || max_length < 0) return SANE_STATUS_INVAL;
  const std::size_t n = std::min(rows_.size() - position_, static_cast<std::size_t>(max_length));
  if (n > 0) std::memcpy(data, rows_.data() + position_, n);
  position_ += n;
  *length = static_cast<SANE_Int>(n);
  return SANE_STATUS_GOOD;
}

void FrameReader::Cancel() {
  rows_ = {};
  position_ = 0;
  state_ = State::Cancelled;
}

void FrameReader::Clear() {
  rows_ = {};
  position_ = 0;
  state_ = State::Idle;
}
