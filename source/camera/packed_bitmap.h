// Packed bitmaps, as decoding hands them out and the host receives them: one
// movable memory block (platform/memory.h) holding a 40-byte BITMAPINFOHEADER,
// the colour table it announces, and the rows, bottom-up, each padded to a
// multiple of four bytes. Ours are 24-bit without a colour table: rows of
// blue, green, red, exactly 3 x width bytes each.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kBitmapHeaderSize = 40;

// The largest side of a picture of ours: what the imaging library's resampler
// accepts. A header claiming more describes no bitmap we made.
constexpr int kLargestBitmapSide = 16384;

// The header fields a reader of the rows needs.
struct DibHeader {
  int32_t width;
  int32_t height;  // positive: rows stored bottom-up
  uint16_t bit_count;
  uint32_t colours_used;
};

// Reads them from the first kBitmapHeaderSize bytes at `dib`.
DibHeader ReadDibHeader(const uint8_t* dib);

// Bytes of one stored row: bit_count x width bits rounded up to 32-bit words.
uint64_t DibRowStride(const DibHeader& header);

// Where the rows start: the header and its colour table.
uint64_t DibBitsOffset(const DibHeader& header);

int32_t BitmapWidth(const void* bitmap);
int32_t BitmapHeight(const void* bitmap);

// Who takes the rows of a block: the one place where the checks before
// reading differ.
enum class BitmapReader {
  // Our own code (decoding, export, the viewer): rows of exactly 3 x width
  // bytes, as decoding makes them. The bit count is the imaging library's
  // word and is not looked at.
  kOurs,
  // The toolkit's bitmap drawing (a cell's thumbnail in either shell): it
  // reads the header's bit count, so only 24-bit pictures are drawn, and rows
  // padded to whole 32-bit words.
  kScreen,
};

// What a reader may take from a block once the header was checked: a picture
// of width x height, its rows bottom-up `stride` bytes apart after the
// header. All zero (false) when the block cannot be read that way.
struct BitmapRows {
  int32_t width = 0;
  int32_t height = 0;
  std::size_t stride = 0;
  explicit operator bool() const { return stride != 0; }
};

// The one check before a packed bitmap's rows are read, without trusting
// anything else: `size` bytes hold the header, the picture is
// 1..kLargestBitmapSide pixels each way, and every row `reader` takes is
// there. Null bytes give nothing.
BitmapRows ReadBitmapBytes(const uint8_t* bytes, std::size_t size, BitmapReader reader);
// The same for a block, read while locked.
BitmapRows ReadPackedBitmap(const void* bitmap, BitmapReader reader);

// A cell's thumbnail (80 x 60, made by decoding) as both shells draw it.
inline BitmapRows ReadThumbnail(const void* block) { return ReadPackedBitmap(block, BitmapReader::kScreen); }

// True when `bitmap` can be read as a packed bitmap of ours without trusting
// anything else: 1..kLargestBitmapSide pixels each way, and the block really
// holds every 3 x width byte row the header promises.
bool IsSoundBitmap(void* bitmap);
