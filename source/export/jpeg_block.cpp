#include "export/jpeg_block.h"

#include <array>
#include <cstring>

#include "export/jpeg_tables.h"

// SNAPSRC_JPEG_PLAIN builds the one-value-at-a-time forms only, so tests can
// hold both forms to the same bytes.
#if defined(__SSE2__) && !defined(SNAPSRC_JPEG_PLAIN)
#include <immintrin.h>
#define SNAPSRC_JPEG_SSE2 1
#endif

namespace {

// √2·cos(kπ/16) × 1024 for k = 1, 2, 3, 5, 6, 7.
constexpr int32_t kC1 = 1420, kC2 = 1338, kC3 = 1204, kC5 = 805, kC6 = 554, kC7 = 283;

// One 1-D step over eight values `stride` apart; `shift` is applied to the odd
// and the rotated outputs, `dc_shift` to X0 and X4.
void Dct1d(int16_t* x, int stride, int shift, int dc_shift) {
  const int32_t x0 = x[0], x1 = x[stride], x2 = x[2 * stride], x3 = x[3 * stride];
  const int32_t x4 = x[4 * stride], x5 = x[5 * stride], x6 = x[6 * stride], x7 = x[7 * stride];
  const int32_t s07 = x0 + x7, d07 = x0 - x7, s16 = x1 + x6, d16 = x1 - x6;
  const int32_t s25 = x2 + x5, d25 = x2 - x5, s34 = x3 + x4, d34 = x3 - x4;
  const int32_t t0 = s07 + s34, t3 = s07 - s34, t1 = s16 + s25, t2 = s16 - s25;
  x[0] = static_cast<int16_t>((t0 + t1) >> dc_shift);
  x[4 * stride] = static_cast<int16_t>((t0 - t1) >> dc_shift);
  x[2 * stride] = static_cast<int16_t>((kC6 * t2 + kC2 * t3) >> shift);
  x[6 * stride] = static_cast<int16_t>((kC6 * t3 - kC2 * t2) >> shift);
  x[1 * stride] = static_cast<int16_t>((kC1 * d07 + kC3 * d16 + kC5 * d25 + kC7 * d34) >> shift);
  x[3 * stride] = static_cast<int16_t>((kC3 * d07 - kC7 * d16 - kC1 * d25 - kC5 * d34) >> shift);
  x[5 * stride] = static_cast<int16_t>((kC5 * d07 - kC1 * d16 + kC7 * d25 + kC3 * d34) >> shift);
  x[7 * stride] = static_cast<int16_t>((kC7 * d07 - kC5 * d16 + kC3 * d25 - kC1 * d34) >> shift);
}

#if defined(SNAPSRC_JPEG_SSE2)

// The same step on eight vectors at once, one block line per lane. Samples
// and first-pass results fit 16 bits with room to spare (|x| ≤ 1024 after the
// rows, sums of eight ≤ 8192), so the sums stay in 16-bit lanes; the products
// go through pmaddwd, which gives the exact 32-bit sums of two products.
inline __m128i Pair(int a, int b) {
  return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) & 0xFFFF)));
}

template <int kShift>
inline __m128i Rotate(__m128i lo_pairs, __m128i hi_pairs, __m128i k) {
  return _mm_packs_epi32(_mm_srai_epi32(_mm_madd_epi16(lo_pairs, k), kShift),
                         _mm_srai_epi32(_mm_madd_epi16(hi_pairs, k), kShift));
}

template <int kShift>
inline __m128i Odd(__m128i p_lo, __m128i p_hi, __m128i q_lo, __m128i q_hi, __m128i kp, __m128i kq) {
  const __m128i lo = _mm_add_epi32(_mm_madd_epi16(p_lo, kp), _mm_madd_epi16(q_lo, kq));
  const __m128i hi = _mm_add_epi32(_mm_madd_epi16(p_hi, kp), _mm_madd_epi16(q_hi, kq));
  return _mm_packs_epi32(_mm_srai_epi32(lo, kShift), _mm_srai_epi32(hi, kShift));
}

template <int kShift, int kDcShift>
__attribute__((always_inline)) inline void Dct1dLanes(__m128i* x) {
  const __m128i s07 = _mm_add_epi16(x[0], x[7]), d07 = _mm_sub_epi16(x[0], x[7]);
  const __m128i s16 = _mm_add_epi16(x[1], x[6]), d16 = _mm_sub_epi16(x[1], x[6]);
  const __m128i s25 = _mm_add_epi16(x[2], x[5]), d25 = _mm_sub_epi16(x[2], x[5]);
  const __m128i s34 = _mm_add_epi16(x[3], x[4]), d34 = _mm_sub_epi16(x[3], x[4]);
  const __m128i t0 = _mm_add_epi16(s07, s34), t3 = _mm_sub_epi16(s07, s34);
  const __m128i t1 = _mm_add_epi16(s16, s25), t2 = _mm_sub_epi16(s16, s25);
  x[0] = _mm_srai_epi16(_mm_add_epi16(t0, t1), kDcShift);
  x[4] = _mm_srai_epi16(_mm_sub_epi16(t0, t1), kDcShift);
  const __m128i t_lo = _mm_unpacklo_epi16(t2, t3), t_hi = _mm_unpackhi_epi16(t2, t3);
  x[2] = Rotate<kShift>(t_lo, t_hi, Pair(kC6, kC2));
  x[6] = Rotate<kShift>(t_lo, t_hi, Pair(-kC2, kC6));
  const __m128i p_lo = _mm_unpacklo_epi16(d07, d16), p_hi = _mm_unpackhi_epi16(d07, d16);
  const __m128i q_lo = _mm_unpacklo_epi16(d25, d34), q_hi = _mm_unpackhi_epi16(d25, d34);
  x[1] = Odd<kShift>(p_lo, p_hi, q_lo, q_hi, Pair(kC1, kC3), Pair(kC5, kC7));
  x[3] = Odd<kShift>(p_lo, p_hi, q_lo, q_hi, Pair(kC3, -kC7), Pair(-kC1, -kC5));
  x[5] = Odd<kShift>(p_lo, p_hi, q_lo, q_hi, Pair(kC5, -kC1), Pair(kC7, kC3));
  x[7] = Odd<kShift>(p_lo, p_hi, q_lo, q_hi, Pair(kC7, -kC5), Pair(kC3, -kC1));
}

__attribute__((always_inline)) inline void Transpose(__m128i* r) {
  const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  r[0] = _mm_unpacklo_epi64(b0, b4);
  r[1] = _mm_unpackhi_epi64(b0, b4);
  r[2] = _mm_unpacklo_epi64(b1, b5);
  r[3] = _mm_unpackhi_epi64(b1, b5);
  r[4] = _mm_unpacklo_epi64(b2, b6);
  r[5] = _mm_unpackhi_epi64(b2, b6);
  r[6] = _mm_unpacklo_epi64(b3, b7);
  r[7] = _mm_unpackhi_epi64(b3, b7);
}

// Rows first (the lanes hold the rows after the transpose), then columns.
inline void DctLanes(__m128i* v) {
  Transpose(v);
  Dct1dLanes<10, 0>(v);
  Transpose(v);
  Dct1dLanes<13, 3>(v);
}

// The same steps on two blocks at once, one in each 128-bit half: every
// instruction used works within the halves, so each half computes exactly
// what the SSE2 form computes for its block.
#define SNAPSRC_AVX2 __attribute__((target("avx2")))

SNAPSRC_AVX2 inline __m256i Pair256(int a, int b) {
  return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) & 0xFFFF)));
}

template <int kShift>
SNAPSRC_AVX2 inline __m256i Rotate256(__m256i lo_pairs, __m256i hi_pairs, __m256i k) {
  return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_madd_epi16(lo_pairs, k), kShift),
                            _mm256_srai_epi32(_mm256_madd_epi16(hi_pairs, k), kShift));
}

template <int kShift>
SNAPSRC_AVX2 inline __m256i Odd256(__m256i p_lo, __m256i p_hi, __m256i q_lo, __m256i q_hi, __m256i kp, __m256i kq) {
  const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(p_lo, kp), _mm256_madd_epi16(q_lo, kq));
  const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(p_hi, kp), _mm256_madd_epi16(q_hi, kq));
  return _mm256_packs_epi32(_mm256_srai_epi32(lo, kShift), _mm256_srai_epi32(hi, kShift));
}

template <int kShift, int kDcShift>
SNAPSRC_AVX2 inline void Dct1dLanes256(__m256i* x) {
  const __m256i s07 = _mm256_add_epi16(x[0], x[7]), d07 = _mm256_sub_epi16(x[0], x[7]);
  const __m256i s16 = _mm256_add_epi16(x[1], x[6]), d16 = _mm256_sub_epi16(x[1], x[6]);
  const __m256i s25 = _mm256_add_epi16(x[2], x[5]), d25 = _mm256_sub_epi16(x[2], x[5]);
  const __m256i s34 = _mm256_add_epi16(x[3], x[4]), d34 = _mm256_sub_epi16(x[3], x[4]);
  const __m256i t0 = _mm256_add_epi16(s07, s34), t3 = _mm256_sub_epi16(s07, s34);
  const __m256i t1 = _mm256_add_epi16(s16, s25), t2 = _mm256_sub_epi16(s16, s25);
  x[0] = _mm256_srai_epi16(_mm256_add_epi16(t0, t1), kDcShift);
  x[4] = _mm256_srai_epi16(_mm256_sub_epi16(t0, t1), kDcShift);
  const __m256i t_lo = _mm256_unpacklo_epi16(t2, t3), t_hi = _mm256_unpackhi_epi16(t2, t3);
  x[2] = Rotate256<kShift>(t_lo, t_hi, Pair256(kC6, kC2));
  x[6] = Rotate256<kShift>(t_lo, t_hi, Pair256(-kC2, kC6));
  const __m256i p_lo = _mm256_unpacklo_epi16(d07, d16), p_hi = _mm256_unpackhi_epi16(d07, d16);
  const __m256i q_lo = _mm256_unpacklo_epi16(d25, d34), q_hi = _mm256_unpackhi_epi16(d25, d34);
  x[1] = Odd256<kShift>(p_lo, p_hi, q_lo, q_hi, Pair256(kC1, kC3), Pair256(kC5, kC7));
  x[3] = Odd256<kShift>(p_lo, p_hi, q_lo, q_hi, Pair256(kC3, -kC7), Pair256(-kC1, -kC5));
  x[5] = Odd256<kShift>(p_lo, p_hi, q_lo, q_hi, Pair256(kC5, -kC1), Pair256(kC7, kC3));
  x[7] = Odd256<kShift>(p_lo, p_hi, q_lo, q_hi, Pair256(kC7, -kC5), Pair256(kC3, -kC1));
}

SNAPSRC_AVX2 inline void Transpose256(__m256i* r) {
  const __m256i a0 = _mm256_unpacklo_epi16(r[0], r[1]), a1 = _mm256_unpackhi_epi16(r[0], r[1]);
  const __m256i a2 = _mm256_unpacklo_epi16(r[2], r[3]), a3 = _mm256_unpackhi_epi16(r[2], r[3]);
  const __m256i a4 = _mm256_unpacklo_epi16(r[4], r[5]), a5 = _mm256_unpackhi_epi16(r[4], r[5]);
  const __m256i a6 = _mm256_unpacklo_epi16(r[6], r[7]), a7 = _mm256_unpackhi_epi16(r[6], r[7]);
  const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
  r[0] = _mm256_unpacklo_epi64(b0, b4);
  r[1] = _mm256_unpackhi_epi64(b0, b4);
  r[2] = _mm256_unpacklo_epi64(b1, b5);
  r[3] = _mm256_unpackhi_epi64(b1, b5);
  r[4] = _mm256_unpacklo_epi64(b2, b6);
  r[5] = _mm256_unpackhi_epi64(b2, b6);
  r[6] = _mm256_unpacklo_epi64(b3, b7);
  r[7] = _mm256_unpackhi_epi64(b3, b7);
}

SNAPSRC_AVX2 inline __m256i Halves(const void* low, const void* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(low))),
                                 _mm_loadu_si128(static_cast<const __m128i*>(high)), 1);
}

// Level shift, DCT and quantisation of blocks a and b, as Code does them.
SNAPSRC_AVX2 void QuantisePairAvx2(const int16_t* a, const int16_t* b, const uint16_t* reciprocal_a,
                                   const uint16_t* reciprocal_b, int16_t* quantised_a, int16_t* quantised_b) {
  __m256i v[8];
  const __m256i level = _mm256_set1_epi16(128);
  for (int i = 0; i < 8; ++i) v[i] = _mm256_sub_epi16(Halves(a + 8 * i, b + 8 * i), level);
  Transpose256(v);
  Dct1dLanes256<10, 0>(v);
  Transpose256(v);
  Dct1dLanes256<13, 3>(v);
  const __m256i round = _mm256_set1_epi32(0x4000);
  for (int i = 0; i < 8; ++i) {
    const __m256i r = Halves(reciprocal_a + 8 * i, reciprocal_b + 8 * i);
    const __m256i lo = _mm256_mullo_epi16(v[i], r), hi = _mm256_mulhi_epi16(v[i], r);
    const __m256i p0 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(lo, hi), round), 15);
    const __m256i p1 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_unpackhi_epi16(lo, hi), round), 15);
    const __m256i q = _mm256_packs_epi32(p0, p1);
    _mm_store_si128(reinterpret_cast<__m128i*>(quantised_a + 8 * i), _mm256_castsi256_si128(q));
    _mm_store_si128(reinterpret_cast<__m128i*>(quantised_b + 8 * i), _mm256_extracti128_si256(q, 1));
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

void BuildJpegQuantTables(unsigned scale, JpegQuantTables* tables) {
  const std::array<uint8_t, 64>* annex_k[2] = {&kJpegLuminanceQuant, &kJpegChrominanceQuant};
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < 64; ++i) {
      uint32_t q = (static_cast<uint32_t>((*annex_k[t])[i]) * scale + 512) >> 10;
      if (q == 0) q = 1;
      if (q > 255) q = 255;
      tables->dqt[t][kJpegZigzag[i]] = static_cast<uint8_t>(q);
      tables->reciprocal[t][i] = static_cast<uint16_t>(32767 / q);
    }
  }
}

void ForwardDctPlain(int16_t* block) {
  for (int row = 0; row < 8; ++row) Dct1d(block + row * 8, 1, 10, 0);
  for (int column = 0; column < 8; ++column) Dct1d(block + column, 8, 13, 3);
}

void ForwardDct(int16_t* block) {
#if defined(SNAPSRC_JPEG_SSE2)
  __m128i v[8];
  for (int i = 0; i < 8; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * i));
  DctLanes(v);
  for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * i), v[i]);
#else
  ForwardDctPlain(block);
#endif
}

namespace {

// Inline, as the plain x86-64 instruction set has no population count and the
// library call costs more than this.
inline unsigned CountBits(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<unsigned>((x * 0x0101010101010101ull) >> 56);
}

// The index of the lowest set bit of a mask that is not zero. On a 32-bit
// processor the compiler's 64-bit form is a call into its support library
// for every coefficient coded; two 32-bit scans are a few instructions.
inline unsigned LowestBit(uint64_t mask) {
#if defined(__i386__)
  const uint32_t low = static_cast<uint32_t>(mask);
  return low != 0 ? static_cast<unsigned>(__builtin_ctz(low))
                  : 32 + static_cast<unsigned>(__builtin_ctz(static_cast<uint32_t>(mask >> 32)));
#else
  return static_cast<unsigned>(__builtin_ctzll(mask));
#endif
}

// Bits a magnitude below 2048 needs: its size category.
inline unsigned SizeOf(unsigned magnitude) { return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude); }

// Extra bits: the low `size` bits of the value, or of value − 1 when negative.
inline uint32_t ExtraBits(int value, unsigned size) {
  return static_cast<uint32_t>(value - (value < 0 ? 1 : 0)) & ((1u << size) - 1);
}

// Bit k of the result is set when coefficient k is not zero.
inline uint64_t NonZeroMask(const int16_t* coefficients) {
#if defined(SNAPSRC_JPEG_SSE2)
  uint64_t zero = 0;
  const __m128i none = _mm_setzero_si128();
  for (int i = 0; i < 4; ++i) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 16 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 16 * i + 8));
    const __m128i eq = _mm_packs_epi16(_mm_cmpeq_epi16(a, none), _mm_cmpeq_epi16(b, none));
    zero |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(eq))) << (16 * i);
  }
  return ~zero;
#else
  uint64_t mask = 0;
  for (int k = 0; k < 64; ++k) mask |= static_cast<uint64_t>(coefficients[k] != 0) << k;
  return mask;
#endif
}

}  // namespace

void JpegBlockCoder::Code(const int16_t* samples, int component) {
  alignas(16) int16_t quantised[64];
  Quantise(samples, component, quantised);
  CodeQuantised(quantised, component);
}

void JpegBlockCoder::CodePair(const int16_t* a, int component_a, const int16_t* b, int component_b) {
#if defined(SNAPSRC_JPEG_SSE2)
  if (HasAvx2()) {
    alignas(16) int16_t quantised_a[64], quantised_b[64];
    QuantisePairAvx2(a, b, tables_.reciprocal[component_a == 0 ? 0 : 1], tables_.reciprocal[component_b == 0 ? 0 : 1],
                     quantised_a, quantised_b);
    CodeQuantised(quantised_a, component_a);
    CodeQuantised(quantised_b, component_b);
    return;
  }
#endif
  Code(a, component_a);
  Code(b, component_b);
}

void JpegBlockCoder::Quantise(const int16_t* samples, int component, int16_t* quantised) const {
  const uint16_t* reciprocal = tables_.reciprocal[component == 0 ? 0 : 1];
#if defined(SNAPSRC_JPEG_SSE2)
  __m128i v[8];
  const __m128i level = _mm_set1_epi16(128);
  for (int i = 0; i < 8; ++i) {
    v[i] = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 8 * i)), level);
  }
  DctLanes(v);
  // (C × R + 0x4000) >> 15 from the two halves of the 32-bit products.
  const __m128i round = _mm_set1_epi32(0x4000);
  for (int i = 0; i < 8; ++i) {
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reciprocal + 8 * i));
    const __m128i lo = _mm_mullo_epi16(v[i], r), hi = _mm_mulhi_epi16(v[i], r);
    const __m128i p0 = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), 15);
    const __m128i p1 = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), 15);
    _mm_store_si128(reinterpret_cast<__m128i*>(quantised + 8 * i), _mm_packs_epi32(p0, p1));
  }
#else
  int16_t block[64];
  for (int i = 0; i < 64; ++i) block[i] = static_cast<int16_t>(samples[i] - 128);
  ForwardDctPlain(block);
  for (int i = 0; i < 64; ++i) {
    quantised[i] = static_cast<int16_t>((block[i] * int32_t{reciprocal[i]} + 0x4000) >> 15);
  }
#endif
}

void JpegBlockCoder::CodeQuantised(const int16_t* quantised, int component) {
  // Into zigzag order. Most blocks of a photo keep few coefficients: then
  // only those move, and only the positions in the mask are ever read.
  alignas(16) int16_t coefficients[64];
  const uint64_t natural = NonZeroMask(quantised);
  uint64_t zigzag;
  if (CountBits(natural) <= 24) {
    zigzag = 1;
    coefficients[0] = quantised[0];
    for (uint64_t left = natural & ~uint64_t{1}; left != 0; left &= left - 1) {
      const unsigned n = LowestBit(left);
      const unsigned k = kJpegZigzag[n];
      coefficients[k] = quantised[n];
      zigzag |= uint64_t{1} << k;
    }
  } else {
    for (int k = 0; k < 64; ++k) coefficients[k] = quantised[kJpegZigzagToNatural[k]];
    zigzag = NonZeroMask(coefficients);
  }
  // A block taken the sparse way never counts as busy in CodeZigzag, so the
  // positions left unwritten are never read.
  CodeZigzag(coefficients, zigzag, component);
}

void JpegBlockCoder::CodeCoefficients(const int16_t* coefficients, int component) {
  CodeZigzag(coefficients, NonZeroMask(coefficients), component);
}

namespace {

#if defined(SNAPSRC_JPEG_SSE2)
// For a block that keeps most of its coefficients: the size category and the
// extra bits of all 64 at once. The extra bits of a negative value are those
// of value − 1, that is |value| with its `size` low bits flipped; the size is
// read from the exponent of |value| as a float (exact below 2^24).
void PrepareDense(const int16_t* coefficients, uint16_t* sizes, uint16_t* extras) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi16(126);
  for (int i = 0; i < 8; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * i));
    const __m128i sign = _mm_srai_epi16(v, 15);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
    __m128i smear = _mm_or_si128(magnitude, _mm_srli_epi16(magnitude, 1));
    smear = _mm_or_si128(smear, _mm_srli_epi16(smear, 2));
    smear = _mm_or_si128(smear, _mm_srli_epi16(smear, 4));
    smear = _mm_or_si128(smear, _mm_srli_epi16(smear, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(extras + 8 * i), _mm_xor_si128(magnitude, _mm_and_si128(smear, sign)));
    const __m128i lo = _mm_castps_si128(_mm_cvtepi32_ps(_mm_unpacklo_epi16(magnitude, zero)));
    const __m128i hi = _mm_castps_si128(_mm_cvtepi32_ps(_mm_unpackhi_epi16(magnitude, zero)));
    const __m128i exponent = _mm_packs_epi32(_mm_srli_epi32(lo, 23), _mm_srli_epi32(hi, 23));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sizes + 8 * i), _mm_max_epi16(_mm_sub_epi16(exponent, bias), zero));
  }
}
#endif

}  // namespace

namespace {

// An AC table as one word per symbol (run × 16 + size): the code above bit 8,
// its length below, so a code word costs one load.
constexpr std::array<uint32_t, 256> PackAcCodes(const JpegHuffmanTable<162>& table) {
  std::array<uint32_t, 256> packed{};
  for (int symbol = 0; symbol < 256; ++symbol) {
    const int size = symbol & 15;
    if (symbol != 0x00 && symbol != 0xF0 && (size == 0 || size > 10)) continue;
    const int entry = JpegAcEntryOfSymbol(symbol);
    packed[symbol] = (uint32_t{table.code[entry]} << 8) | table.length[entry];
  }
  return packed;
}

constexpr std::array<uint32_t, 256> kPackedAcLuminance = PackAcCodes(kJpegAcLuminanceCodes);
constexpr std::array<uint32_t, 256> kPackedAcChrominance = PackAcCodes(kJpegAcChrominanceCodes);

}  // namespace

void JpegBlockCoder::CodeZigzag(const int16_t* coefficients, uint64_t nonzero, int component) {
  const bool luminance = component == 0;
  const auto& dc_codes = luminance ? kJpegDcLuminanceCodes : kJpegDcChrominanceCodes;
  const uint32_t* ac_codes = luminance ? kPackedAcLuminance.data() : kPackedAcChrominance.data();

  // A copy the compiler can keep in registers: stores through the output
  // pointer could otherwise alias the coder's members.
  JpegBitWriter w = writer_;
  const int16_t diff = static_cast<int16_t>(coefficients[0] - dc_pred_[component]);
  dc_pred_[component] = coefficients[0];
  const unsigned dc_size = SizeOf(static_cast<unsigned>(diff < 0 ? -diff : diff));
  w.Put((uint32_t{dc_codes.code[dc_size]} << dc_size) | ExtraBits(diff, dc_size), dc_codes.length[dc_size] + dc_size);

  // The coefficients that are not zero, in zigzag order; the gaps between
  // them are the zero runs. Their code words (at most 26 bits each) go out
  // two at a time, and the last one with the end of block.
  nonzero &= ~uint64_t{1};
  unsigned last = 0;
  auto zero_runs = [&](unsigned k) {
    for (; k - last - 1 >= 16; last += 16) w.Put(ac_codes[0xF0] >> 8, ac_codes[0xF0] & 0xFF);
  };
  auto word = [&](unsigned k, unsigned size, uint32_t extra, unsigned& length) {
    const uint32_t packed = ac_codes[((k - last - 1) << 4) | size];
    last = k;
    length = (packed & 0xFF) + size;
    return ((packed >> 8) << size) | extra;
  };
  const uint32_t end_of_block = ac_codes[0x00] >> 8;
  const unsigned end_of_block_length = ac_codes[0x00] & 0xFF;
  // Two code words (at most 26 bits each, 30 with the end of block) go out
  // in one Put when the writer takes them at once: always with a 64-bit
  // accumulator, and when they are short enough with a 32-bit one.
  constexpr bool kPairsFit = JpegBitWriter::kMaxBits >= 2 * 26;
  auto code_all = [&](auto size_and_extra) {
    while (nonzero != 0) {
      const unsigned k1 = LowestBit(nonzero);
      nonzero &= nonzero - 1;
      zero_runs(k1);
      unsigned size, length1, length2;
      uint32_t extra;
      size_and_extra(k1, size, extra);
      const JpegBits word1 = word(k1, size, extra, length1);
      if (nonzero == 0) {
        if (k1 == 63) {
          w.PutLong(word1, length1);
        } else {
          w.PutLong((word1 << end_of_block_length) | end_of_block, length1 + end_of_block_length);
        }
        return;
      }
      const unsigned k2 = LowestBit(nonzero);
      nonzero &= nonzero - 1;
      size_and_extra(k2, size, extra);
      if (k2 - last - 1 >= 16) {
        w.PutLong(word1, length1);
        zero_runs(k2);
        const uint32_t word2 = word(k2, size, extra, length2);
        w.PutLong(word2, length2);
      } else {
        const uint32_t word2 = word(k2, size, extra, length2);
        if (kPairsFit || length1 + length2 <= JpegBitWriter::kMaxBits) {
          w.Put((word1 << length2) | word2, length1 + length2);
        } else {
          w.PutLong(word1, length1);
          w.PutLong(word2, length2);
        }
      }
    }
    if (last != 63) w.Put(end_of_block, end_of_block_length);
  };
#if defined(SNAPSRC_JPEG_SSE2)
  if (CountBits(nonzero) > 24) {
    alignas(16) uint16_t sizes[64], extras[64];
    PrepareDense(coefficients, sizes, extras);
    code_all([&](unsigned k, unsigned& size, uint32_t& extra) {
      size = sizes[k];
      extra = extras[k];
    });
    writer_ = w;
    return;
  }
#endif
  code_all([&](unsigned k, unsigned& size, uint32_t& extra) {
    const int value = coefficients[k];
    size = SizeOf(static_cast<unsigned>(value < 0 ? -value : value));
    extra = ExtraBits(value, size);
  });
  writer_ = w;
}

const char* JpegBlockKernels() {
#if defined(SNAPSRC_JPEG_SSE2)
  constexpr bool kWide = JpegBitWriter::kWidth == 64;
  if (HasAvx2()) return kWide ? "avx2 pairs, 64-bit writer" : "avx2 pairs, 32-bit writer";
  return kWide ? "sse2, 64-bit writer" : "sse2, 32-bit writer";
#else
  return JpegBitWriter::kWidth == 64 ? "plain, 64-bit writer" : "plain, 32-bit writer";
#endif
}

uint8_t* WriteStuffedBytes(uint8_t* out, uint64_t value, unsigned bytes) {
  for (unsigned n = 0; n < bytes; ++n) {
    const uint8_t byte = static_cast<uint8_t>(value >> (56 - 8 * n));
    *out++ = byte;
    if (byte == 0xFF) *out++ = 0x00;
  }
  return out;
}

uint8_t* JpegBlockCoder::Finish() {
  JpegBitWriter& w = writer_;
  if (w.count > 0) w.out = WriteStuffedBytes(w.out, static_cast<uint64_t>(w.accumulator) << (64 - w.count), 1);
  w.count = 0;
  return w.out;
}
