/*
 * Reads a packed bitmap's 40-byte BITMAPINFOHEADER and decides what may be read after it.
 * ReadBitmapBytes is the check a reader passes before touching rows: it picks the row stride by
 * reader kind and confirms the bytes hold every row, and ReadPackedBitmap and IsSoundBitmap run it
 * on a locked block.
 */
#include "camera/packed_bitmap.h"

#include "platform/little_endian.h"
#include "platform/memory.h"

// Offsets 4, 8, 14 and 32 are the header's width, height, bit count and colours-used fields, all
// little-endian.
DibHeader ReadDibHeader(const uint8_t* dib) {
  return {static_cast<int32_t>(ReadLe32(dib + 4)), static_cast<int32_t>(ReadLe32(dib + 8)), ReadLe16(dib + 14),
          ReadLe32(dib + 32)};
}

uint64_t DibRowStride(const DibHeader& header) {
  // Example: 24 bits x width 5 is 120 bits; adding 31 and dividing by 32 gives 4 words, so 16
  // bytes.
  return (static_cast<uint64_t>(header.bit_count) * static_cast<uint64_t>(header.width) + 31) / 32 * 4;
}

namespace {

// Entries of the colour table between the header and the rows.
uint64_t ColourTableEntries(const DibHeader& header) {
  // A stated count wins; otherwise only 1-, 4- and 8-bit pictures carry a table, so a 24-bit
  // picture gives 0.
  if (header.colours_used != 0) return header.colours_used;
  switch (header.bit_count) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

int32_t HeaderField(const void* bitmap, std::size_t offset) {
  // Zero for null, for a block too small for the header, or for one that will not lock.
  if (bitmap == nullptr || BlockSize(const_cast<void*>(bitmap)) < kBitmapHeaderSize) return 0;
  const BlockLock lock(const_cast<void*>(bitmap));
  return lock ? static_cast<int32_t>(ReadLe32(lock.bytes() + offset)) : 0;
}

}  // namespace

// Example: an 8-bit picture with colours_used 0 starts its rows at 40 + 4 x 256 = 1064.
uint64_t DibBitsOffset(const DibHeader& header) { return kBitmapHeaderSize + 4 * ColourTableEntries(header); }

int32_t BitmapWidth(const void* bitmap) { return HeaderField(bitmap, 4); }
int32_t BitmapHeight(const void* bitmap) { return HeaderField(bitmap, 8); }

BitmapRows ReadBitmapBytes(const uint8_t* bytes, std::size_t size, BitmapReader reader) {
  if (bytes == nullptr || size < kBitmapHeaderSize) return {};
  const DibHeader header = ReadDibHeader(bytes);
  if (header.width <= 0 || header.height <= 0 || header.width > kLargestBitmapSide ||
      header.height > kLargestBitmapSide) {
    return {};
  }
  if (reader == BitmapReader::kScreen && header.bit_count != 24) return {};
  const std::size_t row = static_cast<std::size_t>(header.width) * 3;
  // Example: width 5 gives 15-byte rows for our code, padded to 16 for the screen.
  const std::size_t stride = reader == BitmapReader::kScreen ? (row + 3) / 4 * 4 : row;
  if (size - kBitmapHeaderSize < stride * static_cast<std::size_t>(header.height)) return {};
  return {header.width, header.height, stride};
}

BitmapRows ReadPackedBitmap(const void* bitmap, BitmapReader reader) {
  if (bitmap == nullptr) return {};
  void* block = const_cast<void*>(bitmap);
  const BlockLock lock(block);
  return ReadBitmapBytes(lock.bytes(), BlockSize(block), reader);
}

bool IsSoundBitmap(void* bitmap) { return static_cast<bool>(ReadPackedBitmap(bitmap, BitmapReader::kOurs)); }
