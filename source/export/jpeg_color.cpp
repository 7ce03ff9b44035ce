/*
 * Converts rows of blue-green-red pixels, in place, into a layout of Y, Cb, Y, Cr for each pixel
 * pair. It has a scalar path and, on x86 builds, SSSE3 and AVX2 kernels that each take whole
 * groups of four or eight pairs. ConvertBgrToYcc422 runs the widest kernel the processor reports
 * and hands the leftover pairs to the next narrower one. The scalar ConvertPairs finishes the last
 * few, and then the odd final pixel, if any, is written as Y, Cb, Cr. All paths compute the same
 * weighted sums and shifts; processor support is queried once and cached, and JpegColourKernels
 * reports which path runs.
 */
#include "export/jpeg_color.h"

#include <cstddef>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(SNAPSRC_JPEG_PLAIN)
#include <immintrin.h>
// Enables the vector kernels below; defining SNAPSRC_JPEG_PLAIN leaves only the scalar path, even
// on x86.
#define SNAPSRC_JPEG_X86 1
#endif

namespace {

// With these weights Y stays within 0..255 and Cb, Cr within -128..127 before
// the offset, so the clamps never bite; they stay for plain safety.
uint8_t Clamp(int value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }
// The Y weights add up to 256, so a grey pixel keeps its value: 255, 255, 255 gives 65280 >> 8 =
// 255.
uint8_t Luminance(int b, int g, int r) { return Clamp((29 * b + 150 * g + 77 * r) >> 8); }
// The weights 128 − 43 − 85 add up to zero, so any grey pixel gets Cb 0 + 128 = 128; the same
// holds for Cr below with 128 − 21 − 107.
uint8_t BlueDifference(int b, int g, int r) { return Clamp(((128 * b - 43 * r - 85 * g) >> 8) + 128); }
uint8_t RedDifference(int b, int g, int r) { return Clamp(((128 * r - 21 * b - 107 * g) >> 8) + 128); }

// Converts `pairs` pairs from `in` to `out`; returns nothing, the caller steps.
void ConvertPairs(const uint8_t* in, uint8_t* out, unsigned pairs) {
  // Each pair reads six input bytes and writes four, so every write lands at or behind bytes
  // already read.
  for (unsigned pair = 0; pair < pairs; ++pair, in += 6, out += 4) {
    const int b0 = in[0], g0 = in[1], r0 = in[2], b1 = in[3], g1 = in[4], r1 = in[5];
    out[0] = Luminance(b0, g0, r0);
    out[1] = BlueDifference(b0, g0, r0);
    out[2] = Luminance(b1, g1, r1);
    out[3] = RedDifference(b0, g0, r0);
  }
}

#if defined(SNAPSRC_JPEG_X86)

// Eight pixels (24 bytes) into four pairs (16 bytes) per step. Every sum stays
// within 16 bits: Y's weights add up to 256 (at most 65280, unsigned), the
// chroma sums lie within ±32640.
__attribute__((target("ssse3"))) unsigned ConvertPairsSsse3(const uint8_t* in, uint8_t* out, unsigned pairs) {
  // A shuffle index with its high bit set yields a zero byte; the −128 entries use this to widen
  // each picked byte into a 16-bit lane.
  const __m128i z = _mm_set1_epi8(static_cast<char>(0x80));
  // Pixels 0-3 from the bytes at `in`, pixels 4-7 from the bytes at `in + 8`.
  const __m128i blue_a = _mm_setr_epi8(0, -128, 3, -128, 6, -128, 9, -128, -128, -128, -128, -128, -128, -128, -128, -128);
  // Pixel 4 starts at byte 12, which is byte 4 of the load at `in + 8`; pixels 5 to 7 follow every
  // three bytes.
  const __m128i blue_b = _mm_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 4, -128, 7, -128, 10, -128, 13, -128);
  const __m128i one = _mm_set1_epi8(1);
  const __m128i two = _mm_set1_epi8(2);
  // Marks the entries that pick a real byte (index ≥ 0), so only those are shifted to green or red
  // while the zeroing entries stay 0x80.
  const __m128i keep_a = _mm_cmpgt_epi8(blue_a, _mm_set1_epi8(-1));
  const __m128i keep_b = _mm_cmpgt_epi8(blue_b, _mm_set1_epi8(-1));
  // Adding 1 or 2 to the kept indices picks green or red instead of blue.
  const __m128i green_a = _mm_or_si128(_mm_and_si128(_mm_add_epi8(blue_a, one), keep_a), _mm_andnot_si128(keep_a, z));
  const __m128i green_b = _mm_or_si128(_mm_and_si128(_mm_add_epi8(blue_b, one), keep_b), _mm_andnot_si128(keep_b, z));
  const __m128i red_a = _mm_or_si128(_mm_and_si128(_mm_add_epi8(blue_a, two), keep_a), _mm_andnot_si128(keep_a, z));
  const __m128i red_b = _mm_or_si128(_mm_and_si128(_mm_add_epi8(blue_b, two), keep_b), _mm_andnot_si128(keep_b, z));

  const __m128i y_b = _mm_set1_epi16(29), y_g = _mm_set1_epi16(150), y_r = _mm_set1_epi16(77);
  const __m128i cb_r = _mm_set1_epi16(43), cb_g = _mm_set1_epi16(85);
  const __m128i cr_b = _mm_set1_epi16(21), cr_g = _mm_set1_epi16(107);
  const __m128i offset = _mm_set1_epi16(128);
  // Keeps the low 16-bit lane of each 32-bit pair, that is, the even pixel of each pixel pair.
  const __m128i even = _mm_set1_epi32(0x0000FFFF);

  unsigned done = 0;
  // Only whole groups of four pairs are taken; the remainder is left to the caller.
  for (; done + 4 <= pairs; done += 4, in += 24, out += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    const __m128i blue = _mm_or_si128(_mm_shuffle_epi8(a, blue_a), _mm_shuffle_epi8(b, blue_b));
    const __m128i green = _mm_or_si128(_mm_shuffle_epi8(a, green_a), _mm_shuffle_epi8(b, green_b));
    const __m128i red = _mm_or_si128(_mm_shuffle_epi8(a, red_a), _mm_shuffle_epi8(b, red_b));

    // The products can pass 32767, but the sum is at most 65280, so wrapping 16-bit adds followed
    // by a logical shift still give the exact Y.
    const __m128i y = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(blue, y_b), _mm_mullo_epi16(green, y_g)), _mm_mullo_epi16(red, y_r)),
        8);
    const __m128i cb = _mm_add_epi16(
        _mm_srai_epi16(_mm_sub_epi16(_mm_sub_epi16(_mm_slli_epi16(blue, 7), _mm_mullo_epi16(red, cb_r)),
                                     _mm_mullo_epi16(green, cb_g)),
                       8),
        offset);
    const __m128i cr = _mm_add_epi16(
        _mm_srai_epi16(_mm_sub_epi16(_mm_sub_epi16(_mm_slli_epi16(red, 7), _mm_mullo_epi16(blue, cr_b)),
                                     _mm_mullo_epi16(green, cr_g)),
                       8),
        offset);
    // Even pixels carry their Cb, odd pixels the Cr of the pixel before them.
    const __m128i chroma = _mm_or_si128(_mm_and_si128(cb, even), _mm_slli_si128(_mm_and_si128(cr, even), 2));
    // Y goes in the low byte and chroma in the high byte of each lane, giving bytes Y0, Cb0, Y1,
    // Cr0 per pair, as in ConvertPairs.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(y, _mm_slli_epi16(chroma, 8)));
  }
  // Always a multiple of four, and at most `pairs`.
  return done;
}

// Sixteen pixels (48 bytes) into eight pairs (32 bytes) per step: the SSSE3
// step on pixels 0-7 in the low half and 8-15 in the high half.
__attribute__((target("avx2"))) inline __m256i Halves(const uint8_t* low, const uint8_t* high) {
  // Two unaligned 16-byte loads, one into each 128-bit lane.
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

__attribute__((target("avx2"))) unsigned ConvertPairsAvx2(const uint8_t* in, uint8_t* out, unsigned pairs) {
  const __m256i z = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i blue_a = _mm256_setr_epi8(0, -128, 3, -128, 6, -128, 9, -128, -128, -128, -128, -128, -128, -128, -128,
                                          -128, 0, -128, 3, -128, 6, -128, 9, -128, -128, -128, -128, -128, -128, -128,
                                          -128, -128);
  const __m256i blue_b = _mm256_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 4, -128, 7, -128, 10, -128,
                                          13, -128, -128, -128, -128, -128, -128, -128, -128, -128, 4, -128, 7, -128,
                                          10, -128, 13, -128);
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i two = _mm256_set1_epi8(2);
  const __m256i keep_a = _mm256_cmpgt_epi8(blue_a, _mm256_set1_epi8(-1));
  const __m256i keep_b = _mm256_cmpgt_epi8(blue_b, _mm256_set1_epi8(-1));
  const __m256i green_a =
      _mm256_or_si256(_mm256_and_si256(_mm256_add_epi8(blue_a, one), keep_a), _mm256_andnot_si256(keep_a, z));
  const __m256i green_b =
      _mm256_or_si256(_mm256_and_si256(_mm256_add_epi8(blue_b, one), keep_b), _mm256_andnot_si256(keep_b, z));
  const __m256i red_a =
      _mm256_or_si256(_mm256_and_si256(_mm256_add_epi8(blue_a, two), keep_a), _mm256_andnot_si256(keep_a, z));
  const __m256i red_b =
      _mm256_or_si256(_mm256_and_si256(_mm256_add_epi8(blue_b, two), keep_b), _mm256_andnot_si256(keep_b, z));

  const __m256i y_b = _mm256_set1_epi16(29), y_g = _mm256_set1_epi16(150), y_r = _mm256_set1_epi16(77);
  const __m256i cb_r = _mm256_set1_epi16(43), cb_g = _mm256_set1_epi16(85);
  const __m256i cr_b = _mm256_set1_epi16(21), cr_g = _mm256_set1_epi16(107);
  const __m256i offset = _mm256_set1_epi16(128);
  const __m256i even = _mm256_set1_epi32(0x0000FFFF);

  unsigned done = 0;
  for (; done + 8 <= pairs; done += 8, in += 48, out += 32) {
    // Byte shuffles stay inside each 128-bit lane, so the high lane gets the bytes at `in + 24`
    // (pixels 8 to 15) and reuses the SSSE3 masks unchanged.
    const __m256i a = Halves(in, in + 24);
    const __m256i b = Halves(in + 8, in + 32);
    const __m256i blue = _mm256_or_si256(_mm256_shuffle_epi8(a, blue_a), _mm256_shuffle_epi8(b, blue_b));
    const __m256i green = _mm256_or_si256(_mm256_shuffle_epi8(a, green_a), _mm256_shuffle_epi8(b, green_b));
    const __m256i red = _mm256_or_si256(_mm256_shuffle_epi8(a, red_a), _mm256_shuffle_epi8(b, red_b));

    const __m256i y = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(blue, y_b), _mm256_mullo_epi16(green, y_g)),
                         _mm256_mullo_epi16(red, y_r)),
        8);
    const __m256i cb = _mm256_add_epi16(
        _mm256_srai_epi16(_mm256_sub_epi16(_mm256_sub_epi16(_mm256_slli_epi16(blue, 7), _mm256_mullo_epi16(red, cb_r)),
                                           _mm256_mullo_epi16(green, cb_g)),
                          8),
        offset);
    const __m256i cr = _mm256_add_epi16(
        _mm256_srai_epi16(_mm256_sub_epi16(_mm256_sub_epi16(_mm256_slli_epi16(red, 7), _mm256_mullo_epi16(blue, cr_b)),
                                           _mm256_mullo_epi16(green, cr_g)),
                          8),
        offset);
    // The byte shift also works per lane, which is enough because no pixel pair crosses from one
    // lane into the other.
    const __m256i chroma =
        _mm256_or_si256(_mm256_and_si256(cb, even), _mm256_slli_si256(_mm256_and_si256(cr, even), 2));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(y, _mm256_slli_epi16(chroma, 8)));
  }
  return done;
}

bool HasAvx2() {
  // The static local makes the processor query run only on the first call; later calls return the
  // cached answer.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

#endif

}  // namespace

void ConvertBgrToYcc422(uint8_t* pixels, unsigned width, unsigned first, unsigned count) {
  // Sizes are computed in std::size_t so that row offsets such as y × 3 × width do not wrap in
  // unsigned arithmetic.
  const std::size_t in_row = 3 * static_cast<std::size_t>(width);
  // An odd width adds one byte for the final Cr: width 5 gives 2 pairs × 4 + 3 = 11 = 2 × 5 + 1.
  const std::size_t out_row = 2 * static_cast<std::size_t>(width) + (width & 1);
  // Every write lands at or before the bytes read for it, and rows shrink, so
  // nothing is overwritten before it has been read.
  for (std::size_t y = first; y < std::size_t{first} + count; ++y) {
    const uint8_t* in = pixels + y * in_row;
    // Rows pack closer together, so row y's output overlaps earlier rows' input. With width 4 the
    // input rows are 12 bytes and the output rows 8, so row 3's output at bytes 24 to 31 falls
    // inside row 2's input. This is why earlier rows must already be converted.
    uint8_t* out = pixels + y * out_row;
    unsigned pairs = width / 2, done = 0;
#if defined(SNAPSRC_JPEG_X86)
    if (HasAvx2()) done = ConvertPairsAvx2(in, out, pairs);
    // This call gets whatever AVX2 left over, which is fewer than eight pairs, or every pair when
    // AVX2 is absent.
    if (HasSsse3()) done += ConvertPairsSsse3(in + 6 * done, out + 4 * done, pairs - done);
#endif
    // Finishes the fewer than four pairs the vector kernels leave, or the whole row on the plain
    // path.
    ConvertPairs(in + 6 * done, out + 4 * done, pairs - done);
    if (width & 1) {
      const uint8_t* last = in + 6 * pairs;
      uint8_t* to = out + 4 * pairs;
      // The three samples are read before any write. With width 1, row 0 has `to` and `last` at
      // the same address.
      const int b = last[0], g = last[1], r = last[2];
      to[0] = Luminance(b, g, r);
      to[1] = BlueDifference(b, g, r);
      to[2] = RedDifference(b, g, r);
    }
  }
}

// The result follows the same cached checks that ConvertBgrToYcc422 uses to choose its kernels.
const char* JpegColourKernels() {
#if defined(SNAPSRC_JPEG_X86)
  if (HasAvx2() && HasSsse3()) return "avx2+ssse3";
  if (HasSsse3()) return "ssse3";
#endif
  // Also the result on builds without SNAPSRC_JPEG_X86.
  return "plain";
}
