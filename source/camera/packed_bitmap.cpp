#include "camera/packed_bitmap.h"

#include "platform/little_endian.h"
#include "platform/memory.h"

DibHeader ReadDibHeader(const uint8_t* dib) {
  return {static_cast<int32_t>(ReadLe32(dib + 4)), static_cast<int32_t>(ReadLe32(dib + 8)), ReadLe16(dib + 14),
          ReadLe32(dib + 32)};
}

uint64_t DibRowStride(const DibHeader& header) {
  return (static_cast<uint64_t>(header.bit_count) * static_cast<uint64_t>(header.width) + 31) / 32 * 4;
}

namespace {

// Entries of the colour table between the header and the rows.
uint64_t ColourTableEntries(const DibHeader& header) {
  if (header.colours_used != 0) return header.colours_used;
  switch (header.bit_count) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

int32_t HeaderField(const void* bitmap, std::size_t offset) {
  if (bitmap == nullptr || BlockSize(const_cast<void*>(bitmap)) < kBitmapHeaderSize) return 0;
  const BlockLock lock(const_cast<void*>(bitmap));
  return lock ? static_cast<int32_t>(ReadLe32(lock.bytes() + offset)) : 0;
}

}  // namespace

uint64_t DibBitsOffset(const DibHeader& header) { return kBitmapHeaderSize + 4 * ColourTableEntries(header); }

int32_t BitmapWidth(const void* bitmap) { return HeaderField(bitmap, 4); }
int32_t BitmapHeight(const void* bitmap) { return HeaderField(bitmap, 8); }

bool IsSoundBitmap(void* bitmap) {
  if (bitmap == nullptr || BlockSize(bitmap) < kBitmapHeaderSize) return false;
  const int32_t width = BitmapWidth(bitmap);
  const int32_t height = BitmapHeight(bitmap);
  if (width <= 0 || height <= 0 || width > kLargestBitmapSide || height > kLargestBitmapSide) return false;
  return BlockSize(bitmap) >=
         kBitmapHeaderSize + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}
