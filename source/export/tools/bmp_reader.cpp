/*
 * Reads uncompressed 24-bit BMP files into a bottom-up pixel buffer. ReadBmpFile loads the whole
 * file into a block, and ParseBmp checks the file and info headers against the byte count before
 * copying each row without its padding. Every refusal goes through Fail, which stores a short
 * reason when asked and returns false.
 */
#include "export/tools/bmp_reader.h"

#include <cstring>

#include "platform/plain_files.h"
#include "platform/little_endian.h"
#include "platform/memory.h"

namespace {

bool Fail(std::string* error, const char* reason) {
  if (error != nullptr) *error = reason;
  return false;
}

constexpr uint32_t kMaxSide = 65535;

}  // namespace

bool ParseBmp(const uint8_t* data, std::size_t size, BmpPicture* picture, std::string* error) {
  // 14 bytes of file header plus the smallest, 12-byte info header, which also keeps the reads up
  // to byte 25 in bounds.
  if (data == nullptr || size < 14 + 12) return Fail(error, "too short for a BMP file");
  if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");
  const uint32_t offset = ReadLe32(data + 10);
  const uint32_t header_size = ReadLe32(data + 14);
  // Written as size - 14 so the sum cannot overflow; this also guarantees the 40 bytes a full info
  // header reads.
  if (header_size < 12 || header_size > size - 14) return Fail(error, "damaged header");

  uint32_t width;
  int64_t height;
  uint16_t planes, bits_per_pixel;
  uint32_t compression = 0;
  if (header_size == 12) {  // the old core header: 16-bit sizes
    width = ReadLe16(data + 18);
    height = ReadLe16(data + 20);
    planes = ReadLe16(data + 22);
    bits_per_pixel = ReadLe16(data + 24);
  } else {
    if (header_size < 40) return Fail(error, "damaged header");
    width = ReadLe32(data + 18);
    height = static_cast<int32_t>(ReadLe32(data + 22));
    planes = ReadLe16(data + 26);
    bits_per_pixel = ReadLe16(data + 28);
    compression = ReadLe32(data + 30);
  }
  if (planes != 1 || bits_per_pixel != 24) return Fail(error, "not a 24-bit picture");
  if (compression != 0) return Fail(error, "compressed pictures are not read");
  // Negative heights mark top-down rows.
  const bool top_down = height < 0;
  // height is 64-bit, so negating the most negative 32-bit height cannot overflow.
  const uint64_t rows = static_cast<uint64_t>(top_down ? -height : height);
  if (width == 0 || rows == 0 || width > kMaxSide || rows > kMaxSide) return Fail(error, "unsupported size");

  const std::size_t row_bytes = 3 * static_cast<std::size_t>(width);
  // Rows are padded to four bytes: width 5 gives 15 bytes and a stride of 16.
  const std::size_t stride = (row_bytes + 3) & ~std::size_t{3};
  // Dividing rather than multiplying stride by rows keeps the check from overflowing, and the
  // pixels must start after both headers.
  if (offset < 14 + header_size || offset > size || (size - offset) / stride < rows) {
    return Fail(error, "the pixel data is cut short");
  }
  picture->width = width;
  picture->height = static_cast<unsigned>(rows);
  picture->bits.resize(row_bytes * rows);
  for (std::size_t y = 0; y < rows; ++y) {
    // Top-down files are read from their last row, so the output is bottom-up either way.
    const std::size_t from = top_down ? rows - 1 - y : y;
    std::memcpy(&picture->bits[y * row_bytes], data + offset + from * stride, row_bytes);
  }
  return true;
}

bool ReadBmpFile(const char* path, BmpPicture* picture, std::string* error) {
  std::size_t size = 0;
  void* block = ReadWholeFile(path, &size);
  if (block == nullptr) return Fail(error, "cannot be read");
  bool ok = false;
  // The block is freed after the lock's scope ends, whether or not parsing succeeded.
  if (const BlockLock bytes(block); bytes) ok = ParseBmp(bytes.bytes(), size, picture, error);
  FreeBlock(block);
  return ok;
}
