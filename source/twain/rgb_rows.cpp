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

// Sixteen pixels are 48 bytes, three whole vectors in and three out. Output
// byte j comes from input byte 3 (j / 3) + 2 - j % 3, which may sit in the
// vector before or after its own; kPick[r][q] gathers from input vector q
// what output vector r needs (0x80 leaves a zero for the others to fill).
struct PickTable {
  alignas(16) uint8_t bytes[3][3][16];
};

constexpr PickTable MakePickTable() {
  PickTable t{};
  for (int r = 0; r < 3; ++r) {
    for (int q = 0; q < 3; ++q) {
      for (int k = 0; k < 16; ++k) {
        const int j = 16 * r + k;
        const int from = 3 * (j / 3) + 2 - j % 3;
        t.bytes[r][q][k] = static_cast<uint8_t>(from / 16 == q ? from % 16 : 0x80);
      }
    }
  }
  return t;
}

constexpr PickTable kPick = MakePickTable();

__attribute__((target("ssse3"))) uint32_t CopySixteensSsse3(uint8_t* out, const uint8_t* in, uint32_t pixels) {
  auto pick = [](int r, int q) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kPick.bytes[r][q])); };
  const __m128i p00 = pick(0, 0), p01 = pick(0, 1);
  const __m128i p10 = pick(1, 0), p11 = pick(1, 1), p12 = pick(1, 2);
  const __m128i p21 = pick(2, 1), p22 = pick(2, 2);
  uint32_t done = 0;
  for (; done + 16 <= pixels; done += 16, in += 48, out += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
    const __m128i x = _mm_or_si128(_mm_shuffle_epi8(a, p00), _mm_shuffle_epi8(b, p01));
    const __m128i y =
        _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, p10), _mm_shuffle_epi8(b, p11)), _mm_shuffle_epi8(c, p12));
    const __m128i z = _mm_or_si128(_mm_shuffle_epi8(b, p21), _mm_shuffle_epi8(c, p22));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), z);
  }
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
  if (HasSsse3()) done = CopySixteensSsse3(out, in, pixels);
#endif
  CopyRowAsRgbPlain(out + 3 * static_cast<std::size_t>(done), in + 3 * static_cast<std::size_t>(done), pixels - done);
}
