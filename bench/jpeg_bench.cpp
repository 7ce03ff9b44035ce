// Our JPEG encoder against libjpeg-turbo, in the same run and on the same
// pictures, both set up for the photo export's streams: 4:2:2, the Annex K
// tables at 25 %, integer DCT, the standard Huffman tables, no JFIF segment.
// Prints megapixels per second for both and their ratio. The Windows build
// has no libjpeg-turbo: it prints our figures alone, and its peer is the
// Linux build run beside it (bench/windows/compare-with-linux.sh).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "export/jpeg_block.h"
#include "export/jpeg_color.h"
#include "export/jpeg_encoder.h"
#include "export/jpeg_tables.h"
#include "jpeg_peer.h"
#include "support/jpeg_test_images.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best time of `rounds` rounds of `repeats` encodings each, in seconds per encoding.
template <typename F>
double BestSeconds(F encode, int rounds, int repeats) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) encode();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / repeats;
    best = std::min(best, seconds);
  }
  return best;
}

// The blocks of a 4:2:2 picture (width a multiple of 16, height of 8) as the
// encoder reads them, MCU by MCU: two luminance blocks, Cb, Cr.
std::vector<int16_t> ReadBlocks(const uint8_t* ycc, unsigned width, unsigned height) {
  std::vector<int16_t> blocks;
  const std::size_t row_bytes = 2 * static_cast<std::size_t>(width);
  for (unsigned my = 0; my < height / 8; ++my) {
    for (unsigned mx = 0; mx < width / 16; ++mx) {
      const uint8_t* mcu = ycc + my * 8 * row_bytes + mx * 32;
      int16_t b[4][64];
      for (unsigned y = 0; y < 8; ++y) {
        const uint8_t* line = mcu + y * row_bytes;
        for (unsigned x = 0; x < 8; ++x) {
          b[0][8 * y + x] = line[2 * x];
          b[1][8 * y + x] = line[16 + 2 * x];
          b[2][8 * y + x] = line[4 * x + 1];
          b[3][8 * y + x] = line[4 * x + 3];
        }
      }
      blocks.insert(blocks.end(), &b[0][0], &b[0][0] + 4 * 64);
    }
  }
  return blocks;
}

// The same blocks transformed and quantised (the plain forms), in zigzag order.
std::vector<int16_t> QuantiseBlocks(const std::vector<int16_t>& blocks, const JpegQuantTables& tables) {
  std::vector<int16_t> out(blocks.size());
  for (std::size_t b = 0; b < blocks.size() / 64; ++b) {
    const uint16_t* reciprocal = tables.reciprocal[b % 4 < 2 ? 0 : 1];
    int16_t block[64];
    for (int i = 0; i < 64; ++i) block[i] = static_cast<int16_t>(blocks[64 * b + i] - 128);
    ForwardDctPlain(block);
    for (int k = 0; k < 64; ++k) {
      const int n = kJpegZigzagToNatural[k];
      out[64 * b + k] = static_cast<int16_t>((block[n] * int32_t{reciprocal[n]} + 0x4000) >> 15);
    }
  }
  return out;
}

// Where an encoding's time goes: the copy of the input, the colour
// conversion, the transform and quantisation, the Huffman coder, and the rest
// (reading the MCUs, the headers), in milliseconds per encoding.
void PrintStages(const std::vector<uint8_t>& picture, unsigned width, unsigned height, double total_seconds,
                 int rounds, int repeats) {
  std::vector<uint8_t> work(picture.size()), out(JpegOutputBound(JPEG_BGR, width, height));
  const double copy = BestSeconds([&] { std::memcpy(work.data(), picture.data(), picture.size()); }, rounds, repeats);
  const double convert = BestSeconds(
      [&] {
        std::memcpy(work.data(), picture.data(), picture.size());
        ConvertBgrToYcc422(work.data(), width, 0, height);
      },
      rounds, repeats);
  const std::vector<int16_t> blocks = ReadBlocks(work.data(), width, height);
  JpegQuantTables tables;
  BuildJpegQuantTables(256, &tables);
  const std::vector<int16_t> zigzag = QuantiseBlocks(blocks, tables);
  const std::size_t count = blocks.size() / 64;
  const double coded = BestSeconds(
      [&] {
        JpegBlockCoder coder(out.data(), tables);
        for (std::size_t b = 0; b < count; b += 2) {
          const int component = b % 4 == 0 ? 0 : 1;
          coder.CodePair(&blocks[64 * b], component, &blocks[64 * (b + 1)], component == 0 ? 0 : 2);
        }
        coder.Finish();
      },
      rounds, repeats);
  const double huffman = BestSeconds(
      [&] {
        JpegBlockCoder coder(out.data(), tables);
        for (std::size_t b = 0; b < count; ++b) {
          coder.CodeCoefficients(&zigzag[64 * b], b % 4 < 2 ? 0 : static_cast<int>(b % 4) - 1);
        }
        coder.Finish();
      },
      rounds, repeats);
  std::printf("%-18s stages, ms: copy %.3f  colour %.3f  dct+quant %.3f  huffman %.3f  rest %.3f\n", "",
              1e3 * copy, 1e3 * (convert - copy), 1e3 * (coded - huffman), 1e3 * huffman,
              1e3 * (total_seconds - convert - coded));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  struct Case {
    const char* name;
    unsigned width, height;
    bool noise;
  };
  const Case cases[] = {{"natural", 640, 480, false},
                        {"noise", 640, 480, true},
                        {"natural", 1280, 960, false},
                        {"noise", 1280, 960, true}};
  std::printf("kernels: colour %s; blocks %s\n", JpegColourKernels(), JpegBlockKernels());
  std::printf("%-8s %-9s  %14s %14s  %8s  %9s %9s\n", "picture", "size", "ours MP/s", "turbo MP/s", "ratio",
              "ours B", "turbo B");
  double ratio_product = 1;
  bool compared = false;
  for (const Case& c : cases) {
    const std::vector<uint8_t> picture =
        c.noise ? MakeNoiseBgr(c.width, c.height) : MakeNaturalBgr(c.width, c.height);
    const std::size_t bound = JpegOutputBound(JPEG_BGR, c.width, c.height);
    std::vector<uint8_t> work(picture.size()), out(bound);
    std::size_t ours_bytes = 0;
    // Our encoder converts its input in place, so every encoding starts from
    // a fresh copy; the copy is counted in our time.
    auto ours = [&] {
      std::memcpy(work.data(), picture.data(), picture.size());
      uint8_t* end = EncodeJpeg(work.data(), out.data(), 256, JPEG_BGR, c.width, c.height);
      ours_bytes = static_cast<std::size_t>(end - out.data());
    };
    const std::unique_ptr<JpegPeer> peer = MakeJpegPeer(bound);
    std::size_t turbo_bytes = 0;
    auto turbo = [&] { turbo_bytes = peer ? peer->Encode(picture.data(), c.width, c.height) : 0; };

    const double megapixels = c.width * static_cast<double>(c.height) / 1e6;
    const int repeats = std::max(1, static_cast<int>(8 / megapixels));
    ours();
    turbo();
    double ours_seconds = 1e9, turbo_seconds = 1e9;
    // Interleaved, so both see the same state of the machine.
    for (int r = 0; r < rounds; ++r) {
      ours_seconds = std::min(ours_seconds, BestSeconds(ours, 1, repeats));
      if (peer) turbo_seconds = std::min(turbo_seconds, BestSeconds(turbo, 1, repeats));
    }
    const double ours_rate = megapixels / ours_seconds;
    const double turbo_rate = peer ? megapixels / turbo_seconds : 0;
    ratio_product *= peer ? ours_rate / turbo_rate : 1;
    compared = peer != nullptr;
    char size[16];
    std::snprintf(size, sizeof size, "%ux%u", c.width, c.height);
    std::printf("%-8s %-9s  %14.1f %14.1f  %8.2f  %9zu %9zu\n", c.name, size, ours_rate, turbo_rate,
                peer ? ours_rate / turbo_rate : 0.0, ours_bytes, turbo_bytes);
    PrintStages(picture, c.width, c.height, ours_seconds, rounds, repeats);
  }
  if (compared) std::printf("geometric mean of ours / libjpeg-turbo: %.2f\n", std::pow(ratio_product, 1.0 / 4));
  return 0;
}
