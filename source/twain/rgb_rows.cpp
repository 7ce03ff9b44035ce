#include "twain/rgb_rows.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SNAPSRC_RGB_ROWS_X86 1
#endif

static_assert(std::endian::native == std::endian::little, "the word shuffle reads bytes little-endian");

// Four pixels go at a time as one 8-byte and one 4-byte word, about twice as
// fast as byte by byte; the rest go byte by byte.
void CopyRowAsRgbPlain(uint8_t* out, const uint8_t* in, uint32_t pixels) {
  uint32_t i = 0;
  for (; i + 4 <= pixels; i += 4, in += 12, out += 12) {
    uint64_t a;  // b0 g0 r0 b1 g1 r1 b2 g2, first byte lowest
    uint32_t c;  // r2 b3 g3 r3
    std::memcpy(&a, in, 8);
    std::memcpy(&c, in + 8, 4);
    const uint64_t head = (a & 0xFF0000FF0000FF00ull)                  // g0, g1, g2 stay
                          | ((a >> 16) & 0x00000000FF0000FFull)        // r0, r1
                          | ((a << 16) & 0x0000FF0000FF0000ull)        // b0, b1
                          | (static_cast<uint64_t>(c & 0xFFu) << 48);  // r2
    const uint32_t tail = static_cast<uint32_t>((a >> 48) & 0xFFu)    // b2
                          | ((c >> 16) & 0x0000FF00u)                 // r3
                          | (c & 0x00FF0000u)                         // g3 stays
                          | ((c << 16) & 0xFF000000u);                // b3
    std::memcpy(out, &head, 8);
    std::memcpy(out + 8, &tail, 4);
  }
  for (; i < pixels; ++i, in += 3, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

#if defined(SNAPSRC_RGB_ROWS_X86)

namespace {

// Five pixels are 15 bytes: one 16-byte load, one byte shuffle that exchanges
// blue and red within each pixel, one 16-byte store whose last byte the next
// step overwrites. Each output vector needs one input vector, where sixteen
// pixels as three whole vectors needed eight shuffles and five merges, which
// kept the shuffle unit, not the memory, the limit. Four steps go at once.
struct FiveTable {
  alignas(16) uint8_t bytes[16];
};

constexpr FiveTable MakeFiveTable() {
  FiveTable t{};
  for (int j = 0; j < 15; ++j) t.bytes[j] = static_cast<uint8_t>(3 * (j / 3) + 2 - j % 3);
  t.bytes[15] = 15;  // the next pixel's first byte, rewritten by the next step
  return t;
}

constexpr FiveTable kFive = MakeFiveTable();

__attribute__((target("ssse3"))) inline void CopyFive(uint8_t* out, const uint8_t* in, __m128i swap) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, swap));
}

// Stops while six pixels are left, so that neither the 16-byte load nor the
// store reaches past the row; returns the pixels done.
__attribute__((target("ssse3"))) uint32_t CopyFivesSsse3(uint8_t* out, const uint8_t* in, uint32_t pixels) {
  const __m128i swap = _mm_load_si128(reinterpret_cast<const __m128i*>(kFive.bytes));
  uint32_t done = 0;
  for (; done + 21 <= pixels; done += 20, in += 60, out += 60) {
    CopyFive(out, in, swap);
    CopyFive(out + 15, in + 15, swap);
    CopyFive(out + 30, in + 30, swap);
    CopyFive(out + 45, in + 45, swap);
  }
  for (; done + 6 <= pixels; done += 5, in += 15, out += 15) CopyFive(out, in, swap);
  return done;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

}  // namespace

#endif

void CopyRowAsRgb(uint8_t* out, const uint8_t* in, uint32_t pixels) {
  uint32_t done = 0;
#if defined(SNAPSRC_RGB_ROWS_X86)
  if (HasSsse3()) done = CopyFivesSsse3(out, in, pixels);
#endif
  CopyRowAsRgbPlain(out + 3 * static_cast<std::size_t>(done), in + 3 * static_cast<std::size_t>(done), pixels - done);
}
