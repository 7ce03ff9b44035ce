// Byte-level facts of the encoder's streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "export/jpeg_block.h"
#include "export/jpeg_encoder.h"
#include "export/jpeg_tables.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kColourHeader = 2 + 134 + 420 + 19 + 14;
constexpr std::size_t kGrayHeader = 2 + 134 + 420 + 13 + 10;

// Encodes into a buffer of exactly the promised bound, so a sanitizer sees
// any write past it.
Bytes Encode(Bytes input, unsigned format, unsigned width, unsigned height, unsigned scale = 256) {
  Bytes out(JpegOutputBound(format, width, height));
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(input.size(), JpegInputSize(format, width, height));
  uint8_t* end = EncodeJpeg(input.data(), out.data(), scale, format, width, height);
  EXPECT_NE(end, nullptr);
  if (end == nullptr) return {};
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

Bytes EntropyData(const Bytes& stream, unsigned format) {
  const std::size_t header = format == JPEG_GRAY ? kGrayHeader : kColourHeader;
  return Bytes(stream.begin() + static_cast<std::ptrdiff_t>(header), stream.end() - 2);
}

Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
}

// Entropy-coded bytes of a run of blocks given as coefficients.
Bytes CodeBlocks(const std::vector<std::pair<std::vector<int16_t>, int>>& blocks) {
  JpegQuantTables tables;
  BuildJpegQuantTables(256, &tables);
  Bytes out(4096);
  JpegBlockCoder coder(out.data(), tables);
  for (const auto& [values, component] : blocks) {
    int16_t coefficients[64] = {};
    std::copy(values.begin(), values.end(), coefficients);
    coder.CodeCoefficients(coefficients, component);
  }
  out.resize(static_cast<std::size_t>(coder.Finish() - out.data()));
  return out;
}

TEST(JpegStream, UniformGreyIsTheSmallestColourStream) {
  Bytes stream = Encode(Bytes(16 * 8 * 3, 128), JPEG_BGR, 16, 8);
  ASSERT_EQ(stream.size(), 594u);
  EXPECT_EQ(Slice(stream, 0, 7), (Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x84, 0x00}));
  // First DQT bytes: the luminance table divided by four, zigzag order.
  EXPECT_EQ(Slice(stream, 6, 9), (Bytes{0x00, 0x04, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x04}));
  EXPECT_EQ(stream[6 + 65], 0x01);
  EXPECT_EQ(Slice(stream, 136, 4), (Bytes{0xFF, 0xC4, 0x01, 0xA2}));
  EXPECT_EQ(Slice(stream, 140, 416), Bytes(kJpegHuffmanTables.begin(), kJpegHuffmanTables.end()));
  EXPECT_EQ(Slice(stream, 556, 19), (Bytes{0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01,
                                           0x21, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}));
  EXPECT_EQ(Slice(stream, 575, 14),
            (Bytes{0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00}));
  EXPECT_EQ(EntropyData(stream, JPEG_BGR), (Bytes{0x28, 0xA0, 0x00}));
  EXPECT_EQ(Slice(stream, 592, 2), (Bytes{0xFF, 0xD9}));
}

TEST(JpegStream, FrameHeaderPerFormat) {
  struct Case {
    unsigned format, width, height;
    Bytes sof0;
  };
  const Case cases[] = {
      {JPEG_BGR, 320, 240, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0xF0, 0x01, 0x40, 0x03, 0x01, 0x21, 0x00,
                            0x02, 0x11, 0x01, 0x03, 0x11, 0x01}},
      {JPEG_YCC420, 16, 16, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03, 0x01, 0x22, 0x00,
                             0x02, 0x11, 0x01, 0x03, 0x11, 0x01}},
      {JPEG_YCC444, 8, 8, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03, 0x01, 0x11, 0x00,
                           0x02, 0x11, 0x01, 0x03, 0x11, 0x01}},
      {JPEG_GRAY, 300, 2, {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x02, 0x01, 0x2C, 0x01, 0x01, 0x11, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Bytes stream = Encode(Bytes(JpegInputSize(c.format, c.width, c.height), 90), c.format, c.width, c.height);
    EXPECT_EQ(Slice(stream, 556, c.sof0.size()), c.sof0);
  }
  Bytes gray = Encode(Bytes(64, 90), JPEG_GRAY, 8, 8);
  EXPECT_EQ(Slice(gray, 569, 10), (Bytes{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00}));
}

TEST(JpegStream, QuantisationTablesFromScale) {
  JpegQuantTables tables;
  BuildJpegQuantTables(256, &tables);
  auto natural_row = [&](int table) {
    Bytes row;
    for (int i = 0; i < 8; ++i) row.push_back(tables.dqt[table][kJpegZigzag[i]]);
    return row;
  };
  EXPECT_EQ(natural_row(0), (Bytes{4, 3, 3, 4, 6, 10, 13, 15}));
  EXPECT_EQ(natural_row(1), (Bytes{4, 5, 6, 12, 25, 25, 25, 25}));
  EXPECT_EQ(tables.reciprocal[0][0], 32767 / 4);  // 8191: one below the power of two

  BuildJpegQuantTables(0, &tables);  // every Q would be 0: kept at 1
  EXPECT_TRUE(std::all_of(&tables.dqt[0][0], &tables.dqt[1][63] + 1, [](uint8_t q) { return q == 1; }));
  EXPECT_EQ(tables.reciprocal[1][63], 32767);

  BuildJpegQuantTables(1024 * 8, &tables);  // kept at 255
  EXPECT_EQ(tables.dqt[0][kJpegZigzag[0]], 128);
  EXPECT_EQ(tables.dqt[0][kJpegZigzag[63]], 255);
  EXPECT_EQ(tables.reciprocal[0][63], 32767 / 255);
}

TEST(JpegStream, FlatBlockTransformsToDcOnly) {
  for (int v : {-128, -1, 0, 1, 57, 127}) {
    int16_t block[64];
    std::fill(block, block + 64, static_cast<int16_t>(v));
    ForwardDct(block);
    EXPECT_EQ(block[0], 8 * v);
    EXPECT_TRUE(std::all_of(block + 1, block + 64, [](int16_t c) { return c == 0; }));
  }
}

TEST(JpegStream, HuffmanCodingOfRunsAndStuffing) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::vector<int16_t>, int>> blocks;
    Bytes expected;
  };
  std::vector<int16_t> run20(22, 0);
  run20[21] = 1;
  std::vector<int16_t> last_nonzero(64, 0);
  last_nonzero[63] = -1;
  const Case cases[] = {
      // DC 00, zero run of sixteen 11111111001, run 4 size 1 111011 + 1, end of block 1010.
      {"twenty zeros then a one", {{run20, 0}}, {0x3F, 0xCF, 0x7A}},
      // DC 00, three runs of sixteen, run 14 size 1 1111111111101011 + 0 (-1), no end of block.
      {"coefficient 63 needs no end of block", {{last_nonzero, 0}}, {0x3F, 0xCF, 0xF9, 0xFF, 0x00, 0x3F, 0xFD, 0x60}},
      // DC diff 1023: 11111110 + 1111111111, end of block 1010: FF in the final flush.
      {"stuffing in the final flush", {{{1023}, 0}}, {0xFE, 0xFF, 0x00, 0xE8}},
      // Then diff -1023: 11111110 + 0000000000 and 1010: FF inside a full 32-bit write.
      {"stuffing in a full write", {{{1023}, 0}, {{0}, 0}}, {0xFE, 0xFF, 0x00, 0xEB, 0xF8, 0x00, 0xA0}},
      // DC 4: 110 + 100, end of block 00; each chrominance component keeps its own predictor.
      {"predictor per component", {{{4}, 1}, {{4}, 2}, {{4}, 1}}, {0xD0, 0xD0, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CodeBlocks(c.blocks), c.expected);
  }
}

// The Huffman coding of blocks one bit at a time, with codes made from the
// DHT segment's counts and symbols as T.81 Annex C makes them: the reference
// for the coder on blocks of every density and zero pattern.
class ReferenceCoder {
 public:
  ReferenceCoder() {
    for (int t = 0; t < 4; ++t) {
      const int at = kTables[t];
      int code = 0, next_symbol = at + 17;
      for (int length = 1; length <= 16; ++length, code <<= 1) {
        for (int n = 0; n < kJpegHuffmanTables[at + length]; ++n) {
          codes_[t][kJpegHuffmanTables[next_symbol++]] = {code++, length};
        }
      }
    }
  }

  void Block(const int16_t* zigzag, int component) {
    const int chroma = component == 0 ? 0 : 1;
    const int diff = zigzag[0] - predictor_[component];
    predictor_[component] = zigzag[0];
    Value(diff, [&](int size) { return codes_[chroma][size]; });
    int run = 0;
    for (int k = 1; k < 64; ++k) {
      if (zigzag[k] == 0) {
        ++run;
        continue;
      }
      for (; run >= 16; run -= 16) Put(codes_[2 + chroma][0xF0]);
      Value(zigzag[k], [&](int size) { return codes_[2 + chroma][run * 16 + size]; });
      run = 0;
    }
    if (run > 0) Put(codes_[2 + chroma][0x00]);
  }

  Bytes Finish() {
    while (filled_ != 0) Bit(0);
    return bytes_;
  }

 private:
  struct Code {
    int bits = 0, length = 0;
  };
  static constexpr int kTables[4] = {kJpegDhtDcLuminance, kJpegDhtDcChrominance, kJpegDhtAcLuminance,
                                     kJpegDhtAcChrominance};

  template <typename CodeOf>
  void Value(int value, CodeOf code_of) {
    int size = 0;
    while ((std::abs(value) >> size) != 0) ++size;
    Put(code_of(size));
    const int extra = value < 0 ? value - 1 : value;
    for (int b = size - 1; b >= 0; --b) Bit((extra >> b) & 1);
  }
  void Put(Code code) {
    ASSERT_GT(code.length, 0) << "no code";
    for (int b = code.length - 1; b >= 0; --b) Bit((code.bits >> b) & 1);
  }
  void Bit(int bit) {
    byte_ = (byte_ << 1) | bit;
    if (++filled_ < 8) return;
    bytes_.push_back(static_cast<uint8_t>(byte_));
    if (byte_ == 0xFF) bytes_.push_back(0x00);
    byte_ = filled_ = 0;
  }

  Code codes_[4][256];
  int predictor_[3] = {0, 0, 0};
  int byte_ = 0, filled_ = 0;
  Bytes bytes_;
};

TEST(JpegStream, CodesBlocksOfEveryDensityAsOneBitAtATime) {
  uint32_t state = 5;
  auto next = [&](uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  // Every count of coefficients kept, each at random places (so zero runs of
  // every length, long ones among the sparse blocks), with values of every
  // size category, and with both ends of the block kept or not.
  std::vector<std::pair<std::vector<int16_t>, int>> blocks;
  for (int n = 0; n < 2000; ++n) {
    std::vector<int16_t> block(64, 0);
    block[0] = static_cast<int16_t>(static_cast<int>(next(2048)) - 1024);
    const uint32_t kept = next(65);
    for (uint32_t i = 0; i < kept; ++i) {
      const unsigned size = 1 + next(10);
      const int magnitude = static_cast<int>((1u << (size - 1)) + next(1u << (size - 1)));
      block[1 + next(63)] = static_cast<int16_t>(next(2) ? magnitude : -magnitude);
    }
    if (n % 7 == 0) block[63] = 0;
    if (n % 11 == 0) block[63] = 1;
    blocks.emplace_back(block, n % 4 < 2 ? 0 : n % 4 - 1);
  }
  for (std::size_t begin = 0; begin < blocks.size(); begin += 16) {
    // CodeBlocks holds 4096 bytes, more than sixteen blocks can take (at most
    // 63 code words of 26 bits each): sixteen at a time, each a stream of its own.
    const std::vector<std::pair<std::vector<int16_t>, int>> some(
        blocks.begin() + static_cast<std::ptrdiff_t>(begin), blocks.begin() + static_cast<std::ptrdiff_t>(begin + 16));
    ReferenceCoder part;
    for (const auto& [values, component] : some) part.Block(values.data(), component);
    ASSERT_EQ(CodeBlocks(some), part.Finish()) << "blocks from " << begin;
  }
}

// Planes of an image, each sample given per pixel or per chroma sample of the
// format, turned into the format's input bytes.
struct Planes {
  unsigned width, height, chroma_width, chroma_height;
  std::vector<uint8_t> y, cb, cr;
};

Planes MakePlanes(unsigned format, unsigned width, unsigned height, uint32_t seed) {
  Planes p{width, height, width, height, {}, {}, {}};
  if (format == JPEG_YCC422 || format == JPEG_YCC420) p.chroma_width = (width + 1) / 2;
  if (format == JPEG_YCC420) p.chroma_height = (height + 1) / 2;
  uint32_t state = seed;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
  };
  p.y.resize(static_cast<std::size_t>(width) * height);
  for (auto& s : p.y) s = next();
  p.cb.resize(static_cast<std::size_t>(p.chroma_width) * p.chroma_height);
  p.cr.resize(p.cb.size());
  for (auto& s : p.cb) s = next();
  for (auto& s : p.cr) s = next();
  return p;
}

// The same planes grown to the given size by repeating the last column and row.
Planes Extend(const Planes& p, unsigned format, unsigned width, unsigned height) {
  Planes e = MakePlanes(format, width, height, 0);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x)
      e.y[y * width + x] = p.y[std::min(y, p.height - 1) * p.width + std::min(x, p.width - 1)];
  for (unsigned y = 0; y < e.chroma_height; ++y)
    for (unsigned x = 0; x < e.chroma_width; ++x) {
      const std::size_t from = std::min(y, p.chroma_height - 1) * p.chroma_width + std::min(x, p.chroma_width - 1);
      e.cb[y * e.chroma_width + x] = p.cb[from];
      e.cr[y * e.chroma_width + x] = p.cr[from];
    }
  return e;
}

Bytes ToInput(const Planes& p, unsigned format) {
  Bytes in;
  const unsigned w = p.width, h = p.height;
  switch (format) {
    case JPEG_GRAY: return p.y;
    case JPEG_YCC444:
      for (std::size_t i = 0; i < p.y.size(); ++i) in.insert(in.end(), {p.y[i], p.cb[i], p.cr[i]});
      return in;
    case JPEG_YCC422:
      for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; x += 2) {
          const std::size_t c = y * p.chroma_width + x / 2;
          if (x + 1 < w) {
            in.insert(in.end(), {p.y[y * w + x], p.cb[c], p.y[y * w + x + 1], p.cr[c]});
          } else {
            in.insert(in.end(), {p.y[y * w + x], p.cb[c], p.cr[c]});
          }
        }
      return in;
    case JPEG_YCC420:
      for (unsigned sy = 0; sy < p.chroma_height; ++sy)
        for (unsigned sx = 0; sx < p.chroma_width; ++sx) {
          auto luma = [&](unsigned dx, unsigned dy) {
            const unsigned x = 2 * sx + dx, y = 2 * sy + dy;
            return x < w && y < h ? p.y[y * w + x] : uint8_t{0};  // outside the picture: never read
          };
          const std::size_t c = sy * p.chroma_width + sx;
          in.insert(in.end(), {luma(0, 0), luma(1, 0), luma(0, 1), luma(1, 1), p.cb[c], p.cr[c]});
        }
      return in;
  }
  return in;
}

TEST(JpegStream, PartialMcusArePaddedByRepetition) {
  struct Case {
    unsigned format, width, height;
    uint32_t mcus_across, mcus_down, last_width, last_height;
  };
  const Case cases[] = {
      {JPEG_YCC422, 100, 60, 7, 8, 4, 4},  {JPEG_YCC422, 99, 61, 7, 8, 3, 5}, {JPEG_YCC422, 1, 1, 1, 1, 1, 1},
      {JPEG_YCC420, 100, 60, 7, 4, 4, 12}, {JPEG_YCC420, 37, 5, 3, 1, 5, 5},  {JPEG_YCC444, 100, 60, 13, 8, 4, 4},
      {JPEG_GRAY, 13, 3, 2, 1, 5, 3},      {JPEG_YCC422, 320, 240, 20, 30, 16, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
    JpegGeometry g;
    ASSERT_TRUE(BuildJpegGeometry(c.format, c.width, c.height, &g));
    EXPECT_EQ(g.mcus_across, c.mcus_across);
    EXPECT_EQ(g.mcus_down, c.mcus_down);
    EXPECT_EQ(g.last_width, c.last_width);
    EXPECT_EQ(g.last_height, c.last_height);
    // Coding the picture grown to whole MCUs by repetition gives the same data.
    const unsigned full_width = g.mcus_across * g.mcu_width, full_height = g.mcus_down * g.mcu_height;
    const Planes planes = MakePlanes(c.format, c.width, c.height, c.width * 31 + c.height);
    const Bytes partial = Encode(ToInput(planes, c.format), c.format, c.width, c.height);
    const Bytes whole = Encode(ToInput(Extend(planes, c.format, full_width, full_height), c.format), c.format,
                               full_width, full_height);
    EXPECT_EQ(EntropyData(partial, c.format), EntropyData(whole, c.format));
  }
}

TEST(JpegStream, BgrIsConvertedInPlaceDroppingTheSecondChroma) {
  // Two rows of three pixels: a pair and a single pixel each.
  Bytes bgr = {255, 0, 0, 0, 0, 255, 0, 255, 0,  //
               10, 20, 30, 40, 50, 60, 200, 100, 0};
  auto y = [](int b, int g, int r) { return (29 * b + 150 * g + 77 * r) >> 8; };
  auto cb = [](int b, int g, int r) { return std::clamp(((128 * b - 43 * r - 85 * g) >> 8) + 128, 0, 255); };
  auto cr = [](int b, int g, int r) { return std::clamp(((128 * r - 21 * b - 107 * g) >> 8) + 128, 0, 255); };
  const Bytes expected = {
      uint8_t(y(255, 0, 0)),     uint8_t(cb(255, 0, 0)),   uint8_t(y(0, 0, 255)),    uint8_t(cr(255, 0, 0)),
      uint8_t(y(0, 255, 0)),     uint8_t(cb(0, 255, 0)),   uint8_t(cr(0, 255, 0)),   //
      uint8_t(y(10, 20, 30)),    uint8_t(cb(10, 20, 30)),  uint8_t(y(40, 50, 60)),   uint8_t(cr(10, 20, 30)),
      uint8_t(y(200, 100, 0)),   uint8_t(cb(200, 100, 0)), uint8_t(cr(200, 100, 0))};
  Bytes converted = bgr;
  Bytes out(JpegOutputBound(JPEG_BGR, 3, 2));
  ASSERT_NE(EncodeJpeg(converted.data(), out.data(), 256, JPEG_BGR, 3, 2), nullptr);
  EXPECT_EQ(Slice(converted, 0, expected.size()), expected);
  // Encoding the converted bytes as JPEG_YCC422 gives the same stream.
  Bytes again = Encode(Slice(converted, 0, expected.size()), JPEG_YCC422, 3, 2);
  Bytes first = Encode(bgr, JPEG_BGR, 3, 2);
  EXPECT_EQ(first, again);
  // Blue is clamped: Cb of pure blue is 128 + 127.
  EXPECT_EQ(expected[1], 255);
}

TEST(JpegStream, RefusesWhatCannotBeEncoded) {
  Bytes in(64, 0), out(4096, 0xAA);
  struct Case {
    unsigned format, width, height;
  };
  for (const Case& c : {Case{5, 8, 8}, Case{JPEG_BGR, 0, 8}, Case{JPEG_BGR, 8, 0}, Case{JPEG_GRAY, 65536, 1},
                        Case{JPEG_GRAY, 1, 65536}}) {
    EXPECT_EQ(EncodeJpeg(in.data(), out.data(), 256, c.format, c.width, c.height), nullptr);
    EXPECT_EQ(JpegOutputBound(c.format, c.width, c.height), 0u);
    EXPECT_EQ(JpegInputSize(c.format, c.width, c.height), 0u);
  }
  EXPECT_EQ(EncodeJpeg(nullptr, out.data(), 256, JPEG_GRAY, 8, 8), nullptr);
  EXPECT_EQ(EncodeJpeg(in.data(), nullptr, 256, JPEG_GRAY, 8, 8), nullptr);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xAA; }));
}

}  // namespace

namespace {

// The vector DCT against the plain one, on blocks that reach the extremes the
// 16-bit lanes must hold.
TEST(JpegStream, VectorDctMatchesThePlainOne) {
  uint32_t state = 99;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int n = 0; n < 4000; ++n) {
    int16_t block[64], plain[64];
    for (int i = 0; i < 64; ++i) {
      const int r = i / 8, c = i % 8;
      switch (n % 5) {
        case 0: block[i] = static_cast<int16_t>(static_cast<int>(next() % 256) - 128); break;
        case 1: block[i] = static_cast<int16_t>((r + c) % 2 ? 127 : -128); break;               // checkerboard
        case 2: block[i] = static_cast<int16_t>(((r ^ c) & (n >> 3)) % 2 ? -128 : 127); break;  // patterns
        case 3: block[i] = static_cast<int16_t>(next() % 2 ? 127 : -128); break;                // extreme noise
        default: block[i] = static_cast<int16_t>((r % 2 ? 1 : -1) * (c < (n % 8) ? 127 : -128)); break;
      }
    }
    std::copy(block, block + 64, plain);
    ForwardDct(block);
    ForwardDctPlain(plain);
    ASSERT_TRUE(std::equal(block, block + 64, plain)) << "block " << n;
  }
}

}  // namespace

namespace {

// Every bit writer against one bit at a time, on code words of every length
// the coder hands over, single and in pairs, many of them ones so that 0xFF
// bytes (and their stuffed zeros) fall at every position of a store.
struct CodeWord {
  uint32_t word;
  unsigned length;
};

template <typename Writer>
Bytes WriteWith(const std::vector<CodeWord>& words) {
  Bytes out(2 * 4 * words.size() + 16, 0xAA);
  Writer w;
  w.out = out.data();
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Pairs of at most 56 bits, as the coder makes them.
    if (i + 1 < words.size() && words[i].length + words[i + 1].length <= 56 && i % 3 != 0) {
      if (i % 3 == 1) {
        w.PutPair(words[i].word, words[i].length, words[i + 1].word, words[i + 1].length);
      } else {  // as the dense blocks' pairs come, already joined
        const uint64_t joined = (uint64_t{words[i].word} << words[i + 1].length) | words[i + 1].word;
        w.PutWide(joined, words[i].length + words[i + 1].length);
      }
      ++i;
    } else {
      w.PutWord(words[i].word, words[i].length);
    }
  }
  w.out = w.Finish();
  out.resize(static_cast<std::size_t>(w.out - out.data()));
  return out;
}

TEST(JpegStream, EveryBitWriterWritesTheSameBytes) {
  uint32_t state = 7;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::vector<CodeWord> words;
  for (int n = 0; n < 20000; ++n) {
    const unsigned length = 1 + next() % 30;  // up to a code word of 26 bits with an end of block
    const uint32_t mask = (1u << length) - 1;
    words.push_back({(next() % 3 == 0 ? next() : ~0u) & mask, length});
  }
  Bytes expected;
  unsigned byte = 0, filled = 0;
  auto put_bit = [&](unsigned bit) {
    byte = (byte << 1) | bit;
    if (++filled == 8) {
      expected.push_back(static_cast<uint8_t>(byte));
      if (byte == 0xFF) expected.push_back(0x00);
      byte = filled = 0;
    }
  };
  for (const auto& [word, length] : words) {
    for (unsigned k = length; k-- > 0;) put_bit((word >> k) & 1);
  }
  while (filled != 0) put_bit(0);

  EXPECT_EQ(WriteWith<JpegBitWriterOf<uint32_t>>(words), expected);
  EXPECT_EQ(WriteWith<JpegBitWriterOf<uint64_t>>(words), expected);
#if defined(__SSE2__)
  EXPECT_EQ(WriteWith<JpegBitWriterSse2>(words), expected);
#endif
}

}  // namespace

#if defined(_WIN32) && defined(__i386__)
namespace {

// Runs `run(argument)` with the stack pointer `skew` bytes off a 16-byte
// boundary at the call, as a caller built to the 32-bit Windows convention may
// leave it: a host's thread, a window procedure.
__attribute__((noinline)) void CallWithStackSkew(void (*run)(void*), void* argument, unsigned skew) {
  asm volatile(
      "mov %%esp, %%esi\n\t"
      "and $-16, %%esp\n\t"
      "sub %%ecx, %%esp\n\t"
      "sub $12, %%esp\n\t"
      "push %%edi\n\t"
      "call *%%ebx\n\t"
      "mov %%esi, %%esp\n\t"
      : "+c"(skew)
      : "b"(run), "D"(argument)
      : "eax", "edx", "esi", "memory", "cc");
}

// Blocks of noise coded through every entry of the block coder. The coder and
// the blocks are set up by the caller: this function keeps nothing of its own
// on the stack, so it needs no aligned frame and passes the skew on.
struct CoderEntries {
  JpegQuantTables tables;
  int16_t blocks[4][64];
  int16_t dct[64];
  JpegBlockCoder* coder;
  uint8_t* end;
};

void CallEveryEntry(void* argument) {
  auto& job = *static_cast<CoderEntries*>(argument);
  BuildJpegQuantTables(256, &job.tables);
  ForwardDctPlain(job.dct);
  job.coder->CodePair(job.blocks[0], 0, job.blocks[1], 0);
  job.coder->Code(job.blocks[2], 1);
  job.coder->CodeCoefficients(job.dct, 2);
  job.end = job.coder->Finish();
}

Bytes CodeNoiseWithStackSkew(unsigned skew) {
  auto job = std::make_unique<CoderEntries>();
  uint32_t state = 11;
  for (auto& block : job->blocks) {
    for (int16_t& sample : block) sample = static_cast<int16_t>((state = state * 1664525u + 1013904223u) >> 24);
  }
  std::copy(job->blocks[3], job->blocks[3] + 64, job->dct);
  Bytes out(4096, 0);
  BuildJpegQuantTables(256, &job->tables);  // the coder keeps a reference; filled again, alike, inside
  auto coder = std::make_unique<JpegBlockCoder>(out.data(), job->tables);
  job->coder = coder.get();
  CallWithStackSkew(CallEveryEntry, job.get(), skew);
  out.resize(static_cast<std::size_t>(job->end - out.data()));
  return out;
}

// The block coder is built for an aligned stack on 32-bit Windows and aligns
// it on the way in; an entry left out faults on its first aligned vector
// store.
TEST(JpegStream, CodesTheSameWhateverTheCallersStackAlignment) {
  const Bytes aligned = CodeNoiseWithStackSkew(0);
  ASSERT_GT(aligned.size(), 100u);
  for (unsigned skew : {4u, 8u, 12u}) {
    EXPECT_EQ(CodeNoiseWithStackSkew(skew), aligned) << "stack " << skew << " bytes off";
  }
}

}  // namespace
#endif
