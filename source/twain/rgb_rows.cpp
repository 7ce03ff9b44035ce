#include "twain/rgb_rows.h"

#include <atomic>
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

// Where the processor has AVX-512 with byte permutes: twenty-one pixels are
// 63 bytes, one 64-byte load, one permute, one 64-byte store whose last byte
// the next step overwrites; the five-pixel steps finish the row. A quarter of
// the loads, shuffles and stores of the five-pixel form, which keeps the copy
// close to memcpy's speed.
struct PermuteTable {
  alignas(64) uint8_t bytes[64];
};

constexpr PermuteTable MakePermuteTable() {
  PermuteTable t{};
  for (int j = 0; j < 63; ++j) t.bytes[j] = static_cast<uint8_t>(3 * (j / 3) + 2 - j % 3);
  t.bytes[63] = 63;
  return t;
}

constexpr PermuteTable kPermute = MakePermuteTable();

#define SNAPSRC_VBMI __attribute__((target("avx512vbmi,avx512bw,avx512f")))

// Stops while 22 pixels are left, for the same reason as CopyFivesSsse3.
SNAPSRC_VBMI uint32_t CopyTwentyOnesVbmi(uint8_t* out, const uint8_t* in, uint32_t pixels) {
  const __m512i swap = _mm512_load_si512(kPermute.bytes);
  uint32_t done = 0;
  for (; done + 43 <= pixels; done += 42, in += 126, out += 126) {
    const __m512i a = _mm512_loadu_si512(in);
    const __m512i b = _mm512_loadu_si512(in + 63);
    _mm512_storeu_si512(out, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, swap, a));
    _mm512_storeu_si512(out + 63, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, swap, b));
  }
  for (; done + 22 <= pixels; done += 21, in += 63, out += 63) {
    _mm512_storeu_si512(out, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, swap, _mm512_loadu_si512(in)));
  }
  return done;
}

bool HasVbmi() {
  static const bool has = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  return has;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

}  // namespace

#endif

namespace {

std::atomic<int> widest_allowed{static_cast<int>(RgbRowKernels::kAvx512)};

bool Allowed(RgbRowKernels kernels) {
  return static_cast<int>(kernels) <= widest_allowed.load(std::memory_order_relaxed);
}

}  // namespace

void LimitRgbRowKernels(RgbRowKernels widest) { widest_allowed.store(static_cast<int>(widest), std::memory_order_relaxed); }

const char* RgbRowKernelsName() {
#if defined(SNAPSRC_RGB_ROWS_X86)
  if (HasVbmi() && Allowed(RgbRowKernels::kAvx512)) return "avx512vbmi+ssse3";
  if (HasSsse3() && Allowed(RgbRowKernels::kSsse3)) return "ssse3";
#endif
  return "plain";
}

void CopyRowAsRgb(uint8_t* out, const uint8_t* in, uint32_t pixels) {
  uint32_t done = 0;
#if defined(SNAPSRC_RGB_ROWS_X86)
  if (HasVbmi() && Allowed(RgbRowKernels::kAvx512)) done = CopyTwentyOnesVbmi(out, in, pixels);
  if (HasSsse3() && Allowed(RgbRowKernels::kSsse3)) {
    const std::size_t at = 3 * static_cast<std::size_t>(done);
    done += CopyFivesSsse3(out + at, in + at, pixels - done);
  }
#endif
  CopyRowAsRgbPlain(out + 3 * static_cast<std::size_t>(done), in + 3 * static_cast<std::size_t>(done), pixels - done);
}
