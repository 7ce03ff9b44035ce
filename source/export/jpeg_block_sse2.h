// The vector forms of the block coder's per-block steps that are too short to
// be worth a call. Included through jpeg_block_kernels.h only.
#pragma once

#include <emmintrin.h>

#include <cstdint>

inline uint64_t JpegNonZeroMask(const int16_t* coefficients) {
  uint64_t zero = 0;
  const __m128i none = _mm_setzero_si128();
  for (int i = 0; i < 4; ++i) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 16 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 16 * i + 8));
    const __m128i eq = _mm_packs_epi16(_mm_cmpeq_epi16(a, none), _mm_cmpeq_epi16(b, none));
    zero |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(eq))) << (16 * i);
  }
  return ~zero;
}

// The size categories of eight coefficients and their extra bits. The extra
// bits of a negative value are those of value − 1, that is |value| with its
// `size` low bits flipped; the size is read from the exponent of |value| as a
// float (exact below 2^24).
inline void JpegSizesAndExtras(__m128i v, __m128i* sizes, __m128i* extras) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sign = _mm_srai_epi16(v, 15);
  const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
  __m128i smear = _mm_or_si128(magnitude, _mm_srli_epi16(magnitude, 1));
  smear = _mm_or_si128(smear, _mm_srli_epi16(smear, 2));
  smear = _mm_or_si128(smear, _mm_srli_epi16(smear, 4));
  smear = _mm_or_si128(smear, _mm_srli_epi16(smear, 8));
  *extras = _mm_xor_si128(magnitude, _mm_and_si128(smear, sign));
  const __m128i lo = _mm_castps_si128(_mm_cvtepi32_ps(_mm_unpacklo_epi16(magnitude, zero)));
  const __m128i hi = _mm_castps_si128(_mm_cvtepi32_ps(_mm_unpackhi_epi16(magnitude, zero)));
  const __m128i exponent = _mm_packs_epi32(_mm_srli_epi32(lo, 23), _mm_srli_epi32(hi, 23));
  *sizes = _mm_max_epi16(_mm_sub_epi16(exponent, _mm_set1_epi16(126)), zero);
}

inline bool JpegPrepareDense(const int16_t* coefficients, uint16_t* sizes, uint16_t* extras) {
  for (int i = 0; i < 8; ++i) {
    __m128i size, extra;
    JpegSizesAndExtras(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * i)), &size, &extra);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sizes + 8 * i), size);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(extras + 8 * i), extra);
  }
  return true;
}
