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

// True when `bitmap` can be read as a packed bitmap of ours without trusting
// anything else: 1..kLargestBitmapSide pixels each way, and the block really
// holds every 3 x width byte row the header promises.
bool IsSoundBitmap(void* bitmap);
