// BMP files: a 14-byte file header, then a packed bitmap (camera/packed_bitmap.h)
// as it is. Photos are written from their rows with a header of our own; the
// host's file transfer writes the transfer image behind the header it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpHeaderBytes = 54;  // file header and information header

// 54 + rows of 3 x width bytes, each padded to a multiple of four as readers
// expect; 0 for a size that is not positive.
std::size_t BmpFileBytes(int width, int height);

// The 54 header bytes for a 24-bit picture of this size, little-endian.
std::vector<uint8_t> BuildBmpHeader(int width, int height);

// Writes `bits` (height rows of exactly 3 x width bytes, bottom-up,
// blue-green-red) as a 24-bit BMP file, creating or replacing `path`. True
// when every byte reached the file; false also for a size outside
// 1..kLargestBitmapSide. Widths whose rows are not a multiple of four get the
// zero padding a BMP row needs; every camera width already is one.
bool WriteBmpFile(const char* path, const uint8_t* bits, int width, int height);

// Writes the packed bitmap in the movable block `image` (any bit count, with
// its colour table) as a BMP file. False when there is no image, its header
// does not describe it, or the file cannot be created or fully written; then
// a file of that name is left as it was.
bool WriteDibAsBmp(void* image, const char* file_name);

// The BMP file header's bfSize for a DIB header: 54 + 4 × (colours used +
// 32-bit words per row × height). 0 for a header that is not a bottom-up DIB
// of positive size.
uint64_t BmpFileSize(const uint8_t* dib_header);
