// The one check before a block's rows are read, for our own readers and for
// the shells' thumbnail drawing, against headers written here byte by byte.
#include "camera/packed_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/memory.h"

namespace {

// A 40-byte header and `pixel_bytes` bytes after it.
std::vector<uint8_t> Bitmap(int32_t width, int32_t height, uint16_t bit_count, std::size_t pixel_bytes) {
  std::vector<uint8_t> bytes(40 + pixel_bytes);
  const uint32_t header_size = 40;
  std::memcpy(bytes.data(), &header_size, 4);
  std::memcpy(bytes.data() + 4, &width, 4);
  std::memcpy(bytes.data() + 8, &height, 4);
  bytes[12] = 1;
  std::memcpy(bytes.data() + 14, &bit_count, 2);
  return bytes;
}

TEST(PackedBitmap, OurRowsAreThreeBytesAPixelAndTheScreensArePaddedAndTwentyFourBit) {
  struct Case {
    int32_t width, height;
    uint16_t bit_count;
    std::size_t pixel_bytes;
    std::size_t ours;    // stride accepted for our own readers; 0: refused
    std::size_t screen;  // stride accepted for a thumbnail's drawing; 0: refused
  } cases[] = {
      {80, 60, 24, 80 * 3 * 60, 240, 240},              // a thumbnail
      {81, 2, 24, 243 * 2, 243, 0},                     // our rows, one byte short of the screen's padded ones
      {81, 2, 24, 244 * 2, 243, 244},                   // padded: both
      {80, 60, 24, 80 * 3 * 60 - 1, 0, 0},              // a row short
      {80, 60, 32, 80 * 4 * 60, 240, 0},                // not drawn by the screen; ours ignore the bit count
      {0, 60, 24, 1000, 0, 0},                          // empty
      {80, -60, 24, 80 * 3 * 60, 0, 0},                 // top-down
      {16384, 1, 24, 16384 * 3, 49152, 49152},          // the largest side
      {16385, 1, 24, 16385 * 3 + 3, 0, 0},              // beyond it
      {1, 16385, 24, 4 * 16385, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = Bitmap(c.width, c.height, c.bit_count, c.pixel_bytes);
    const BitmapRows ours = ReadBitmapBytes(bytes.data(), bytes.size(), BitmapReader::kOurs);
    const BitmapRows screen = ReadBitmapBytes(bytes.data(), bytes.size(), BitmapReader::kScreen);
    EXPECT_EQ(ours.stride, c.ours) << c.width << "x" << c.height;
    EXPECT_EQ(screen.stride, c.screen) << c.width << "x" << c.height;
    // Accepted, the size is the header's; refused, nothing is.
    EXPECT_EQ(ours.width, c.ours != 0 ? c.width : 0);
    EXPECT_EQ(ours.height, c.ours != 0 ? c.height : 0);
  }
  EXPECT_FALSE(ReadBitmapBytes(nullptr, 1000, BitmapReader::kOurs));
  const std::vector<uint8_t> header_only = Bitmap(1, 1, 24, 3);
  EXPECT_FALSE(ReadBitmapBytes(header_only.data(), 39, BitmapReader::kOurs)) << "shorter than its header";
}

TEST(PackedBitmap, BlocksAreReadWhileLockedAndIsSoundBitmapIsOurReading) {
  const std::vector<uint8_t> bytes = Bitmap(81, 2, 24, 243 * 2);
  void* block = AllocBlock(bytes.size());
  ASSERT_NE(block, nullptr);
  {
    const BlockLock lock(block);
    std::memcpy(lock.bytes(), bytes.data(), bytes.size());
  }
  // A block may hold more than was asked for: only what it holds counts.
  const bool padded_fits = BlockSize(block) >= 40 + 244 * 2;
  EXPECT_TRUE(IsSoundBitmap(block));
  EXPECT_EQ(ReadPackedBitmap(block, BitmapReader::kOurs).stride, 243u);
  EXPECT_EQ(static_cast<bool>(ReadThumbnail(block)), padded_fits);
  FreeBlock(block);
  EXPECT_FALSE(IsSoundBitmap(nullptr));
  EXPECT_FALSE(ReadThumbnail(nullptr));
}

}  // namespace
