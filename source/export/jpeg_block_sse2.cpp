// The block coder's vector transform and quantisation: SSE2, and AVX2 for two
// blocks at once where the processor has it (asked when a coder starts). Each
// must give exactly what the plain form in jpeg_block_plain.cpp gives.
#include "export/jpeg_block_kernels.h"

#if defined(SNAPSRC_JPEG_SSE2)

#include <immintrin.h>

#include "export/jpeg_block.h"
#include "export/jpeg_tables.h"

namespace {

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
  x[2] = Rotate<kShift>(t_lo, t_hi, Pair(kDctC6, kDctC2));
  x[6] = Rotate<kShift>(t_lo, t_hi, Pair(-kDctC2, kDctC6));
  const __m128i p_lo = _mm_unpacklo_epi16(d07, d16), p_hi = _mm_unpackhi_epi16(d07, d16);
  const __m128i q_lo = _mm_unpacklo_epi16(d25, d34), q_hi = _mm_unpackhi_epi16(d25, d34);
  x[1] = Odd<kShift>(p_lo, p_hi, q_lo, q_hi, Pair(kDctC1, kDctC3), Pair(kDctC5, kDctC7));
  x[3] = Odd<kShift>(p_lo, p_hi, q_lo, q_hi, Pair(kDctC3, -kDctC7), Pair(-kDctC1, -kDctC5));
  x[5] = Odd<kShift>(p_lo, p_hi, q_lo, q_hi, Pair(kDctC5, -kDctC1), Pair(kDctC7, kDctC3));
  x[7] = Odd<kShift>(p_lo, p_hi, q_lo, q_hi, Pair(kDctC7, -kDctC5), Pair(kDctC3, -kDctC1));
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
  x[2] = Rotate256<kShift>(t_lo, t_hi, Pair256(kDctC6, kDctC2));
  x[6] = Rotate256<kShift>(t_lo, t_hi, Pair256(-kDctC2, kDctC6));
  const __m256i p_lo = _mm256_unpacklo_epi16(d07, d16), p_hi = _mm256_unpackhi_epi16(d07, d16);
  const __m256i q_lo = _mm256_unpacklo_epi16(d25, d34), q_hi = _mm256_unpackhi_epi16(d25, d34);
  x[1] = Odd256<kShift>(p_lo, p_hi, q_lo, q_hi, Pair256(kDctC1, kDctC3), Pair256(kDctC5, kDctC7));
  x[3] = Odd256<kShift>(p_lo, p_hi, q_lo, q_hi, Pair256(kDctC3, -kDctC7), Pair256(-kDctC1, -kDctC5));
  x[5] = Odd256<kShift>(p_lo, p_hi, q_lo, q_hi, Pair256(kDctC5, -kDctC1), Pair256(kDctC7, kDctC3));
  x[7] = Odd256<kShift>(p_lo, p_hi, q_lo, q_hi, Pair256(kDctC7, -kDctC5), Pair256(kDctC3, -kDctC1));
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

// The zigzag order as byte shuffles: output vector j (zigzag positions 8j to
// 8j + 7) gathers from each row r of the block that holds one of them, with
// kZigzagShuffle[j][r] picking that row's coefficients into their places (and
// zeros elsewhere). Built from the order itself.
struct ZigzagShuffles {
  alignas(32) uint8_t bytes[8][8][32] = {};
  bool used[8][8] = {};
};

constexpr ZigzagShuffles MakeZigzagShuffles() {
  ZigzagShuffles shuffles;
  for (int j = 0; j < 8; ++j) {
    for (int r = 0; r < 8; ++r) {
      for (int i = 0; i < 32; ++i) shuffles.bytes[j][r][i] = 0x80;
    }
    for (int p = 0; p < 8; ++p) {
      const int n = kJpegZigzagToNatural[8 * j + p];
      const int r = n / 8, c = n % 8;
      shuffles.used[j][r] = true;
      for (int lane = 0; lane < 32; lane += 16) {  // the same within both halves
        shuffles.bytes[j][r][lane + 2 * p] = static_cast<uint8_t>(2 * c);
        shuffles.bytes[j][r][lane + 2 * p + 1] = static_cast<uint8_t>(2 * c + 1);
      }
    }
  }
  return shuffles;
}

constexpr ZigzagShuffles kZigzagShuffle = MakeZigzagShuffles();

// Level shift, DCT and quantisation of blocks a and b, as Code does them, and
// the zigzag order with the masks of what is not zero and their counts
// (every processor with AVX2 counts bits in one instruction).
__attribute__((target("avx2,popcnt"))) void QuantisePairAvx2(const int16_t* a, const int16_t* b,
                                                              const uint16_t* reciprocal_a,
                                                              const uint16_t* reciprocal_b, JpegZigzagBlock* zigzag_a,
                                                              JpegZigzagBlock* zigzag_b) {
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
    v[i] = _mm256_packs_epi32(p0, p1);
  }
  uint32_t zero_a[2] = {0, 0}, zero_b[2] = {0, 0};
  const __m256i none = _mm256_setzero_si256();
  __m256i previous = none;
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) {
    __m256i z = none;
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
      if (kZigzagShuffle.used[j][r]) {
        const __m256i pick = _mm256_load_si256(reinterpret_cast<const __m256i*>(kZigzagShuffle.bytes[j][r]));
        z = _mm256_or_si256(z, _mm256_shuffle_epi8(v[r], pick));
      }
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(zigzag_a->coefficients + 8 * j), _mm256_castsi256_si128(z));
    _mm_store_si128(reinterpret_cast<__m128i*>(zigzag_b->coefficients + 8 * j), _mm256_extracti128_si256(z, 1));
    if (j % 2 == 1) {
      // Bytes 0-15: block a's positions 8j - 8 to 8j + 7; bytes 16-31: block b's.
      const auto zero = static_cast<uint32_t>(_mm256_movemask_epi8(
          _mm256_packs_epi16(_mm256_cmpeq_epi16(previous, none), _mm256_cmpeq_epi16(z, none))));
      zero_a[j / 4] |= (zero & 0xFFFF) << (16 * ((j / 2) % 2));
      zero_b[j / 4] |= (zero >> 16) << (16 * ((j / 2) % 2));
    }
    previous = z;
  }
  zigzag_a->nonzero = ~(zero_a[0] | uint64_t{zero_a[1]} << 32);
  zigzag_b->nonzero = ~(zero_b[0] | uint64_t{zero_b[1]} << 32);
  zigzag_a->count = 64 - static_cast<unsigned>(__builtin_popcount(zero_a[0]) + __builtin_popcount(zero_a[1]));
  zigzag_b->count = 64 - static_cast<unsigned>(__builtin_popcount(zero_b[0]) + __builtin_popcount(zero_b[1]));
}

// Eight 16-bit values to 32 bits each.
SNAPSRC_AVX2 inline __m256i Widen(const uint16_t* values) {
  return _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(values)));
}

// A dense block coded all positions at once. For every position: the nearest
// position before it that is not zero (a running maximum of the positions
// that are not zero, the DC's counting as one), so its zero run; its size
// category and extra bits; its code from the packed table (one load each:
// faster here than AVX2's gather); then the code words joined two by two. In
// a 32-bit build this leaves the coder's loop one write per pair, where
// coefficient by coefficient it runs out of registers; in a 64-bit build it
// still saves a fifth of the coder's time.
SNAPSRC_AVX2 bool CodeDenseAvx2(const int16_t* zigzag, uint32_t dc_word, unsigned dc_length, const uint32_t* ac_codes,
                                JpegCodedPairs* pairs) {
  alignas(16) uint16_t symbols[64], sizes[64], extras[64], kept[64];
  const __m128i zero = _mm_setzero_si128();
  const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  __m128i before = zero;  // the running maximum up to the previous vector, in every lane
  __m128i too_long = zero;
  for (int i = 0; i < 8; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zigzag + 8 * i));
    // The AC coefficients that are not zero (the DC's lane is left out: its
    // word is the one given, and it starts every run).
    __m128i nonzero = _mm_xor_si128(_mm_cmpeq_epi16(v, zero), _mm_set1_epi16(-1));
    if (i == 0) nonzero = _mm_and_si128(nonzero, _mm_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1));
    const __m128i position = _mm_add_epi16(lane, _mm_set1_epi16(static_cast<int16_t>(8 * i)));
    __m128i latest = _mm_and_si128(nonzero, position);
    latest = _mm_max_epi16(latest, _mm_slli_si128(latest, 2));
    latest = _mm_max_epi16(latest, _mm_slli_si128(latest, 4));
    latest = _mm_max_epi16(latest, _mm_slli_si128(latest, 8));
    latest = _mm_max_epi16(latest, before);
    const __m128i previous = _mm_alignr_epi8(latest, before, 14);  // one lane up, the one before coming in
    before = _mm_shufflehi_epi16(latest, 0xFF);
    before = _mm_unpackhi_epi64(before, before);
    const __m128i run = _mm_sub_epi16(_mm_sub_epi16(position, previous), _mm_set1_epi16(1));
    too_long = _mm_or_si128(too_long, _mm_and_si128(nonzero, _mm_cmpgt_epi16(run, _mm_set1_epi16(15))));

    __m128i size, extra;
    JpegSizesAndExtras(v, &size, &extra);
    _mm_store_si128(reinterpret_cast<__m128i*>(sizes + 8 * i), size);
    _mm_store_si128(reinterpret_cast<__m128i*>(extras + 8 * i), extra);
    // A zero's symbol is 0, inside the table; its word is dropped below.
    _mm_store_si128(reinterpret_cast<__m128i*>(symbols + 8 * i),
                    _mm_and_si128(nonzero, _mm_or_si128(_mm_slli_epi16(run, 4), size)));
    _mm_store_si128(reinterpret_cast<__m128i*>(kept + 8 * i), nonzero);
  }
  if (_mm_movemask_epi8(too_long) != 0) return false;

  alignas(32) uint32_t looked_up[64];
  for (int k = 0; k < 64; ++k) looked_up[k] = ac_codes[symbols[k]];
  const __m256i low_half = _mm256_set1_epi64x(0xFFFFFFFF);
  const __m256i low_byte = _mm256_set1_epi32(0xFF);
  for (int g = 0; g < 8; ++g) {
    const __m256i packed = _mm256_load_si256(reinterpret_cast<const __m256i*>(looked_up + 8 * g));
    const __m256i size = Widen(sizes + 8 * g);
    const __m256i keep = _mm256_cvtepi16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(kept + 8 * g)));
    __m256i word = _mm256_and_si256(
        keep, _mm256_or_si256(_mm256_sllv_epi32(_mm256_srli_epi32(packed, 8), size), Widen(extras + 8 * g)));
    __m256i length = _mm256_and_si256(keep, _mm256_add_epi32(_mm256_and_si256(packed, low_byte), size));
    if (g == 0) {
      word = _mm256_blend_epi32(word, _mm256_set1_epi32(static_cast<int>(dc_word)), 1);
      length = _mm256_blend_epi32(length, _mm256_set1_epi32(static_cast<int>(dc_length)), 1);
    }
    // Each 64-bit lane: the even position's word below, the odd one's above.
    const __m256i odd_length = _mm256_srli_epi64(length, 32);
    const __m256i joined =
        _mm256_or_si256(_mm256_sllv_epi64(_mm256_and_si256(word, low_half), odd_length), _mm256_srli_epi64(word, 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs->words + 4 * g), joined);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs->lengths + 4 * g),
                        _mm256_add_epi64(_mm256_and_si256(length, low_half), odd_length));
  }
  return true;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace

void ForwardDct(int16_t* block) {
  __m128i v[8];
  for (int i = 0; i < 8; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * i));
  DctLanes(v);
  for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * i), v[i]);
}

void JpegQuantiseBlock(const int16_t* samples, const uint16_t* reciprocal, int16_t* quantised) {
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
}

JpegQuantisePair JpegQuantisePairKernel() { return HasAvx2() ? QuantisePairAvx2 : nullptr; }

JpegCodeDense JpegCodeDenseKernel() { return HasAvx2() ? CodeDenseAvx2 : nullptr; }

const char* JpegBlockKernels() {
#if defined(__i386__)
  return HasAvx2() ? "avx2 pairs and dense blocks, 64-bit writer in sse2" : "sse2, 64-bit writer in sse2";
#else
  constexpr bool kWide = JpegBitWriter::kWidth == 64;
  if (HasAvx2()) {
    return kWide ? "avx2 pairs and dense blocks, 64-bit writer" : "avx2 pairs and dense blocks, 32-bit writer";
  }
  return kWide ? "sse2, 64-bit writer" : "sse2, 32-bit writer";
#endif
}

#endif
