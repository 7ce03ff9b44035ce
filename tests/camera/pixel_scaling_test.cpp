/*
 * Checks ScalePixels, which resamples packed three-byte pixels by bilinear blending, clamped at
 * the last row and column, against hand-worked values and against BlendAt, a per-pixel reference;
 * ExchangeRowPairs is checked for swapping the middle two rows of each group of four.
 */
#include "camera/pixel_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ScalePixels, BlendsAndClampsAtTheEdges) {
  // Positions 0, 0.5, 1.0 and 1.5 source pixels; the last two hold at the right edge.
  const std::vector<uint8_t> src = {0, 0, 0, 255, 255, 255};
  std::vector<uint8_t> dst(4 * 3);
  ScalePixels(src.data(), 2, 1, dst.data(), 4, 1);
  EXPECT_EQ(dst, (std::vector<uint8_t>{0, 0, 0, 127, 127, 127, 255, 255, 255, 255, 255, 255}));
}

// Two rows stretched to four: row 1 sits halfway, (10 + 110) / 2 = 60, and row 3, past the last
// row, repeats it; equal sizes copy the source.
TEST(ScalePixels, VerticalBlendAndIdentity) {
  const std::vector<uint8_t> src = {10, 20, 30, 110, 120, 130};  // one column, two rows
  std::vector<uint8_t> dst(1 * 4 * 3);
  ScalePixels(src.data(), 1, 2, dst.data(), 1, 4);
  EXPECT_EQ(dst, (std::vector<uint8_t>{10, 20, 30, 60, 70, 80, 110, 120, 130, 110, 120, 130}));

  std::vector<uint8_t> same(src.size());
  ScalePixels(src.data(), 1, 2, same.data(), 1, 2);
  EXPECT_EQ(same, src);
}

TEST(ScalePixels, ShrinksAPhotoToAThumbnailWithoutReadingPastIt) {
  const int w = 640, h = 480;
  std::vector<uint8_t> src(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i / 3 % w * 255 / (w - 1));
  std::vector<uint8_t> thumb(80 * 60 * 3);
  // 640 / 80 makes each thumbnail column step eight source columns, so column 79 lands exactly on
  // 632 with no blend.
  ScalePixels(src.data(), w, h, thumb.data(), 80, 60);
  EXPECT_EQ(thumb[0], 0);
  EXPECT_NEAR(thumb[79 * 3], 255 * 632 / 639, 1);  // the last thumbnail column samples source column 632
}

// The bilinear blend one pixel at a time, as the scaler has always computed
// it: its column tables must give every byte alike, shrinking, enlarging and
// at odd sizes.
uint8_t BlendAt(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh, int x, int y, int c) {
  // Positions are in 1/256 of a source pixel: x = 1 going from 2 to 4 wide gives 1 * 2 * 256 / 4 =
  // 128, so sx = 0 and fx = 128; blending 0 and 255 gives 32640, times 256 and shifted by 16 gives
  // 127, as in the first test.
  const int64_t vy = static_cast<int64_t>(y) * sh * 256 / dh, vx = static_cast<int64_t>(x) * sw * 256 / dw;
  const int sy = static_cast<int>(vy / 256), fy = static_cast<int>(vy % 256);
  const int sx = static_cast<int>(vx / 256), fx = static_cast<int>(vx % 256);
  const int sy1 = sy < sh - 1 ? sy + 1 : sy, sx1 = sx < sw - 1 ? sx + 1 : sx;
  auto at = [&](int px, int py) { return uint32_t{src[(static_cast<size_t>(py) * sw + px) * 3 + c]}; };
  const uint32_t top = at(sx, sy) * (256 - fx) + at(sx1, sy) * fx;
  const uint32_t bottom = at(sx, sy1) * (256 - fx) + at(sx1, sy1) * fx;
  return static_cast<uint8_t>((bottom * fy + top * (256 - fy)) >> 16);
}

TEST(ScalePixels, EveryByteIsTheBlendAtItsPosition) {
  const int sizes[][4] = {{640, 480, 80, 60}, {352, 288, 80, 60}, {7, 5, 3, 2}, {3, 2, 11, 9},
                          {1, 1, 4, 3},       {320, 240, 640, 480}, {5, 9, 5, 9}};
  uint32_t state = 3;
  for (const auto& [sw, sh, dw, dh] : sizes) {
    std::vector<uint8_t> src(static_cast<size_t>(sw) * sh * 3);
    // A fixed seed and a linear congruential step give the same source bytes on every run, each
    // the top byte of the state.
    for (uint8_t& b : src) b = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    std::vector<uint8_t> dst(static_cast<size_t>(dw) * dh * 3);
    ScalePixels(src.data(), sw, sh, dst.data(), dw, dh);
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(dst[(static_cast<size_t>(y) * dw + x) * 3 + c], BlendAt(src, sw, sh, dw, dh, x, y, c))
              << sw << "x" << sh << " to " << dw << "x" << dh << " at " << x << "," << y;
  }
}

// Seven rows swap 1 with 2 and 5 with 6, row 4 starting the second group; with two rows the swap
// would need row 2, so nothing moves.
TEST(ExchangeRowPairs, SwapsRowsOneAndTwoOfEachGroupOfFour) {
  std::vector<uint8_t> rows = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};  // 7 rows of 2 bytes
  ExchangeRowPairs(rows.data(), 2, 7);
  EXPECT_EQ(rows, (std::vector<uint8_t>{0, 0, 2, 2, 1, 1, 3, 3, 4, 4, 6, 6, 5, 5}));

  std::vector<uint8_t> two = {0, 1};  // a group cut short: row 2 does not exist
  ExchangeRowPairs(two.data(), 1, 2);
  EXPECT_EQ(two, (std::vector<uint8_t>{0, 1}));
}

}  // namespace
