// The memory transfer's row copy: every form against a byte-by-byte restatement,
// for every row length around the vector steps, in buffers of exactly the
// row's size so the sanitizer sees any overrun.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "twain/rgb_rows.h"

namespace {

TEST(RgbRows, EveryFormSwapsBlueAndRedOfEveryPixel) {
  // Each limit in turn, so that every form this processor has runs whole
  // rows and leaves its tails to the narrower ones.
  for (RgbRowKernels widest : {RgbRowKernels::kPlain, RgbRowKernels::kSsse3, RgbRowKernels::kAvx512}) {
    LimitRgbRowKernels(widest);
    for (uint32_t pixels = 0; pixels <= 140; ++pixels) {
      std::vector<uint8_t> in(3 * pixels);
      for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 37 + pixels);
      std::vector<uint8_t> expected(in.size());
      for (std::size_t p = 0; p < pixels; ++p) {
        expected[3 * p] = in[3 * p + 2];
        expected[3 * p + 1] = in[3 * p + 1];
        expected[3 * p + 2] = in[3 * p];
      }
      std::vector<uint8_t> fast(in.size()), plain(in.size());
      CopyRowAsRgb(fast.data(), in.data(), pixels);
      CopyRowAsRgbPlain(plain.data(), in.data(), pixels);
      EXPECT_EQ(fast, expected) << pixels << " pixels, " << RgbRowKernelsName();
      EXPECT_EQ(plain, expected) << pixels << " pixels";
    }
  }
  LimitRgbRowKernels(RgbRowKernels::kAvx512);
}

}  // namespace
