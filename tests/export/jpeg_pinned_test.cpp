// The encoder's exact output, pinned. The hashes were taken from the first,
// plain version of the encoder (one sample at a time, 32-bit bit writer);
// every faster version must reproduce them byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "export/jpeg_encoder.h"
#include "support/jpeg_test_images.h"

namespace {

// 64-bit FNV-1a with the standard offset basis and prime: each byte is XORed in, then the hash is
// multiplied by the prime, so a changed, dropped or reordered byte almost surely changes the
// result.
uint64_t Fnv1a(const uint8_t* data, std::size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  return hash;
}

// One pinned encoding: which synthetic picture, the format, size and scale handed to the encoder,
// and the stream length and hash it must give.
struct Case {
  const char* picture;  // "natural" or "noise"
  unsigned format, width, height, scale;
  std::size_t size;
  uint64_t hash;
};

// The cases cover every format, tiny and odd sizes such as 1x1, 99x61 and 31x9, and scales from 0
// up to 100000000.
constexpr Case kCases[] = {
    {"natural", JPEG_BGR, 320, 240, 256, 9092, 0x0e4d2af182a102d5ull},
    {"noise", JPEG_BGR, 640, 480, 256, 355707, 0x9fd7ce6610e9a81dull},
    {"natural", JPEG_BGR, 1280, 960, 256, 70889, 0x57fd5ff82ab2d948ull},
    {"natural", JPEG_BGR, 640, 240, 256, 14757, 0x94d73ccf7c752b51ull},
    {"noise", JPEG_BGR, 99, 61, 256, 8483, 0xfff0fb75a9850e0full},
    {"natural", JPEG_BGR, 1, 1, 256, 598, 0x6696d37bd94669d0ull},
    {"natural", JPEG_GRAY, 333, 77, 1024, 5123, 0x927e3e57f59698f7ull},
    {"noise", JPEG_YCC420, 50, 38, 0, 6175, 0x9694223e7a078dc3ull},
    {"natural", JPEG_YCC444, 41, 23, 5000, 702, 0x1cecda6e5536e90eull},
    {"noise", JPEG_YCC422, 64, 16, 100000000, 835, 0x64b9416cbc624a51ull},
    {"natural", JPEG_YCC422, 31, 9, 256, 905, 0xbb7a809889d1c1baull},
};

TEST(JpegPinned, OutputBytesNeverChange) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.picture << " " << c.format << " " << c.width << "x" << c.height);
    // Both pictures are made as BGR; the resize cuts or zero-pads them to the byte count the
    // case's format expects, so one generator feeds every format.
    std::vector<uint8_t> input = std::string(c.picture) == "noise" ? MakeNoiseBgr(c.width, c.height, 3)
                                                                    : MakeNaturalBgr(c.width, c.height);
    input.resize(JpegInputSize(c.format, c.width, c.height));
    std::vector<uint8_t> out(JpegOutputBound(c.format, c.width, c.height));
    // The result points one past the last written byte, or is null when the encoder refuses the
    // arguments.
    const uint8_t* end = EncodeJpeg(input.data(), out.data(), c.scale, c.format, c.width, c.height);
    ASSERT_NE(end, nullptr);
    const auto size = static_cast<std::size_t>(end - out.data());
    const uint64_t hash = Fnv1a(out.data(), size);
    // On a mismatch the actual result is printed in the table's own row syntax, so an intended
    // change of output can be pasted back into kCases.
    if (size != c.size || hash != c.hash) {
      std::printf("    {\"%s\", %u, %u, %u, %u, %zu, 0x%016llxull},\n", c.picture, c.format, c.width, c.height,
                  c.scale, size, static_cast<unsigned long long>(hash));
    }
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(hash, c.hash);
  }
}

}  // namespace
