/*
 * Row kernels for the demosaic, each written once as an always-inlined body and stamped out by
 * SNAPSRC_ROW_KERNELS into a baseline table and, on x86, an AVX2-targeted table whose byte
 * conversion is replaced by a hand-written shuffle version. RowKernels picks the table on each
 * call: AVX2 when the processor reports it (checked once) and the force_baseline switch is off.
 * Callers pass pointers into padded rows, and the bodies read x - 2 .. x + 2 around each site.
 * Every candidate value is computed at every site and the site's parity selects among them, so
 * each site does the same arithmetic in both tables.
 */
#include "demosaic_rows.h"

#include <atomic>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Built with -O3 (see CMakeLists.txt): the loops below are written to be
// vectorised by the compiler, once for the baseline instruction set and once
// for AVX2. Not FMA: a fused multiply-add rounds once where the plain
// demosaic rounds twice.
#define ALWAYS_INLINE inline __attribute__((always_inline))

namespace {

// Min returns a unless b is strictly smaller, and Max returns a unless b is strictly larger, so
// ties and unordered values (NaN) yield a.
ALWAYS_INLINE float Min(float a, float b) { return b < a ? b : a; }
ALWAYS_INLINE float Max(float a, float b) { return a < b ? b : a; }

// samples[0..4] are rows y - 2 .. y + 2, and r2 is the row itself. A green site keeps its sample
// as green and takes the row and column filters for own and across; any other site keeps its
// sample as own and takes the cross-shaped green estimate and the diagonal filter for across. On a
// flat field of value v every filter gives v: along_row = (5v + 8v - 2v - 4v + v) / 8 = v, and
// green_estimate = (4v + 8v - 4v) / 8 = v.
ALWAYS_INLINE void GradientCorrectedBody(const float* const samples[5], int width, int green_parity,
                                         float* __restrict green, float* __restrict own, float* __restrict across) {
  const float* __restrict r0 = samples[0];
  const float* __restrict r1 = samples[1];
  const float* __restrict r2 = samples[2];
  const float* __restrict r3 = samples[3];
  const float* __restrict r4 = samples[4];
  for (int x = 0; x < width; ++x) {
    const float c = r2[x];
    const float axis1 = r2[x - 1] + r2[x + 1] + r1[x] + r3[x];
    const float axis2 = r2[x - 2] + r2[x + 2] + r0[x] + r4[x];
    const float diagonal = r1[x - 1] + r1[x + 1] + r3[x - 1] + r3[x + 1];
    const float row1 = r2[x - 1] + r2[x + 1], row2 = r2[x - 2] + r2[x + 2];
    const float col1 = r1[x] + r3[x], col2 = r0[x] + r4[x];
    const float along_row = (5 * c + 4 * row1 - row2 - diagonal + 0.5f * col2) / 8;
    const float along_column = (5 * c + 4 * col1 - col2 - diagonal + 0.5f * row2) / 8;
    const float green_estimate = (4 * c + 2 * axis1 - axis2) / 8;
    const float other = (6 * c + 2 * diagonal - 1.5f * axis2) / 8;
    const bool green_site = (x & 1) == green_parity;
    green[x] = green_site ? c : green_estimate;
    own[x] = green_site ? along_row : c;
    across[x] = green_site ? along_column : other;
  }
}

// Each directional estimate averages the two green neighbours on its line and adds a quarter of
// the second difference along that line. The direction with the smaller gradient wins, and equal
// gradients take the mean of both. Example: c = 10, r2[x - 1] = 4, r2[x + 1] = 6 and r2[x ± 2] =
// 10 give curve_h = 0, grad_h = 2 and est_h = 5.
ALWAYS_INLINE void EdgeGreenBody(const float* const samples[5], int width, int green_parity,
                                 float* __restrict green) {
  const float* __restrict r0 = samples[0];
  const float* __restrict r1 = samples[1];
  const float* __restrict r2 = samples[2];
  const float* __restrict r3 = samples[3];
  const float* __restrict r4 = samples[4];
  for (int x = 0; x < width; ++x) {
    const float c = r2[x];
    const float curve_h = 2 * c - r2[x - 2] - r2[x + 2];
    const float curve_v = 2 * c - r0[x] - r4[x];
    const float grad_h = std::fabs(r2[x - 1] - r2[x + 1]) + std::fabs(curve_h);
    const float grad_v = std::fabs(r1[x] - r3[x]) + std::fabs(curve_v);
    const float est_h = (r2[x - 1] + r2[x + 1]) / 2 + curve_h / 4;
    const float est_v = (r1[x] + r3[x]) / 2 + curve_v / 4;
    const float both = (est_h + est_v) / 2;
    const float estimate = grad_h < grad_v ? est_h : (grad_v < grad_h ? est_v : both);
    green[x] = (x & 1) == green_parity ? c : estimate;
  }
}

// difference[0..2] are rows y - 1 .. y + 1 of samples minus green, and green must already hold
// this row's edge-green result. A green site adds the mean horizontal difference for own and the
// mean vertical difference for across. Any other site keeps its measured sample as own and adds
// the mean of the four diagonal differences for across.
ALWAYS_INLINE void EdgeColourBody(const float* __restrict samples, const float* __restrict green,
                                  const float* const difference[3], int width, int green_parity,
                                  float* __restrict own, float* __restrict across) {
  const float* __restrict d0 = difference[0];
  const float* __restrict d1 = difference[1];
  const float* __restrict d2 = difference[2];
  for (int x = 0; x < width; ++x) {
    const float row = (d1[x - 1] + d1[x + 1]) / 2;
    const float column = (d0[x] + d2[x]) / 2;
    const float diagonal = (d0[x - 1] + d0[x + 1] + d2[x - 1] + d2[x + 1]) / 4;
    const bool green_site = (x & 1) == green_parity;
    own[x] = green_site ? green[x] + row : samples[x];
    across[x] = green[x] + (green_site ? column : diagonal);
  }
}

// The exchange network of the plain demosaic's Median9, pair for pair.
ALWAYS_INLINE void Order(float& a, float& b) {
  // Afterwards a <= b; low is taken before b is overwritten.
  const float low = Min(a, b);
  b = Max(a, b);
  a = low;
}

// p0..p8 are the 3 x 3 differences around x, and after the nineteen exchanges p4 holds their
// median. out is read as well as written: sites whose parity equals keep_parity keep what out
// already held, so out must hold the measured colour there. keep_parity -1 matches no value of x &
// 1, so every site is replaced.
ALWAYS_INLINE void MedianBody(const float* const difference[3], const float* __restrict green, int width,
                              int keep_parity, float* __restrict out) {
  const float* __restrict d0 = difference[0];
  const float* __restrict d1 = difference[1];
  const float* __restrict d2 = difference[2];
  for (int x = 0; x < width; ++x) {
    float p0 = d0[x - 1], p1 = d0[x], p2 = d0[x + 1];
    float p3 = d1[x - 1], p4 = d1[x], p5 = d1[x + 1];
    float p6 = d2[x - 1], p7 = d2[x], p8 = d2[x + 1];
    Order(p1, p2), Order(p4, p5), Order(p7, p8), Order(p0, p1), Order(p3, p4), Order(p6, p7), Order(p1, p2);
    Order(p4, p5), Order(p7, p8), Order(p0, p3), Order(p5, p8), Order(p4, p7), Order(p3, p6), Order(p1, p4);
    Order(p2, p5), Order(p4, p7), Order(p4, p2), Order(p6, p4), Order(p4, p2);
    const float value = green[x] + p4;
    out[x] = (x & 1) == keep_parity ? out[x] : value;
  }
}

// a, b and out are used unpadded: only x = 0 .. width - 1 is touched.
ALWAYS_INLINE void DifferenceBody(const float* __restrict a, const float* __restrict b, int width,
                                  float* __restrict out) {
  for (int x = 0; x < width; ++x) out[x] = a[x] - b[x];
}

// Starting from 0.0f + w × in matches the plain sum that begins at v = 0.0f. Adding the rows in k
// order keeps the same rounding sequence.
ALWAYS_INLINE void BlendBody(const float* const rows[4], const float weights[4], int count, int width,
                             float* __restrict out) {
  for (int k = 0; k < count; ++k) {
    const float* __restrict in = rows[k];
    const float w = weights[k];
    if (k == 0) {
      for (int x = 0; x < width; ++x) out[x] = 0.0f + w * in[x];
    } else {
      for (int x = 0; x < width; ++x) out[x] += w * in[x];
    }
  }
}

// Contrast scales around 0.5, the result is clamped to 0..1, and adding 0.5 before truncation
// rounds half up. Example: v = 0.75 with contrast 2 gives 1.0, which becomes 255. v = 0.25 with
// contrast 1 gives 63.75 + 0.5, which becomes 64.
ALWAYS_INLINE uint8_t Byte(float v, float contrast) {
  v = 0.5f + (v - 0.5f) * contrast;
  const float clamped = Min(Max(v, 0.0f), 1.0f);
  return static_cast<uint8_t>(static_cast<int>(clamped * 255.0f + 0.5f));
}

// Bitmap order: byte 3x is blue, 3x + 1 is green and 3x + 2 is red.
ALWAYS_INLINE void ToBgrBody(const float* __restrict red, const float* __restrict green,
                             const float* __restrict blue, int width, float contrast, uint8_t* __restrict out) {
  for (int x = 0; x < width; ++x) {
    out[3 * x] = Byte(blue[x], contrast);
    out[3 * x + 1] = Byte(green[x], contrast);
    out[3 * x + 2] = Byte(red[x], contrast);
  }
}

// Stamps the same bodies out under one name prefix and function attribute, so each table gets its
// own compiled copy. The initialiser lists the functions in DemosaicRowKernels field order, which
// the aggregate initialisation relies on.
#define SNAPSRC_ROW_KERNELS(prefix, attributes)                                                                    \
  attributes void prefix##GradientCorrected(const float* const s[5], int w, int gp, float* g, float* o, float* a) { \
    GradientCorrectedBody(s, w, gp, g, o, a);                                                                      \
  }                                                                                                                \
  attributes void prefix##EdgeGreen(const float* const s[5], int w, int gp, float* g) { EdgeGreenBody(s, w, gp, g); } \
  attributes void prefix##EdgeColour(const float* s, const float* g, const float* const d[3], int w, int gp,        \
                                     float* o, float* a) {                                                         \
    EdgeColourBody(s, g, d, w, gp, o, a);                                                                          \
  }                                                                                                                \
  attributes void prefix##Median(const float* const d[3], const float* g, int w, int kp, float* o) {                \
    MedianBody(d, g, w, kp, o);                                                                                    \
  }                                                                                                                \
  attributes void prefix##Difference(const float* a, const float* b, int w, float* o) {                             \
    DifferenceBody(a, b, w, o);                                                                                    \
  }                                                                                                                \
  attributes void prefix##Blend(const float* const r[4], const float wt[4], int n, int w, float* o) {               \
    BlendBody(r, wt, n, w, o);                                                                                     \
  }                                                                                                                \
  attributes void prefix##ToBgr(const float* r, const float* g, const float* b, int w, float c, uint8_t* o) {       \
    ToBgrBody(r, g, b, w, c, o);                                                                                   \
  }                                                                                                                \
  constexpr DemosaicRowKernels prefix##Kernels = {prefix##GradientCorrected, prefix##EdgeGreen, prefix##EdgeColour, \
                                                  prefix##Median, prefix##Difference,             \
                                                  prefix##Blend, prefix##ToBgr};

// With empty attributes these are compiled for the build's baseline instruction set.
SNAPSRC_ROW_KERNELS(Baseline, )

#if defined(__x86_64__) || defined(__i386__)
#define SNAPSRC_ROW_KERNELS_AVX2 1
#define SNAPSRC_AVX2 __attribute__((target("avx2")))

// The compiler's own vector form of ToBgrBody stores every third byte; this
// one makes sixteen bytes of each colour and interleaves them with byte
// shuffles. Output byte j of a 48-byte group is colour j % 3 (blue, green,
// red) of pixel j / 3; kInterleave[r][c] gathers from colour c what output
// vector r needs.
struct InterleaveTable {
  // Aligned to 16 because the masks are read with _mm_load_si128, which needs aligned memory.
  alignas(16) uint8_t bytes[3][3][16];
};

// Entry k of output vector r and colour c is the source pixel j / 3 when output byte j = 16r + k
// is of colour c; otherwise it is 0x80, whose high bit makes _mm_shuffle_epi8 write zero. Example:
// r = 1, k = 0 gives j = 16, which is colour 1 (green) of pixel 5, so only the green mask holds 5
// there.
constexpr InterleaveTable MakeInterleaveTable() {
  InterleaveTable t{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 16; ++k) {
        const int j = 16 * r + k;
        t.bytes[r][c][k] = static_cast<uint8_t>(j % 3 == c ? j / 3 : 0x80);
      }
    }
  }
  return t;
}

constexpr InterleaveTable kInterleave = MakeInterleaveTable();

// Eight values as Byte computes them, as 32-bit lanes.
SNAPSRC_AVX2 inline __m256i EightBytes(const float* in, __m256 contrast) {
  const __m256 half = _mm256_set1_ps(0.5f);
  __m256 v = _mm256_add_ps(half, _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(in), half), contrast));
  v = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
  // Each step is a separate multiply and add, as in Byte, and the truncating conversion matches
  // the static_cast<int>, so each lane equals Byte's result.
  return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(255.0f)), half));
}

SNAPSRC_AVX2 inline __m128i SixteenBytes(const float* in, __m256 contrast) {
  // The pack works within halves: pixels 0-3, 8-11 | 4-7, 12-15 until the
  // permute puts them back in order.
  const __m256i words = _mm256_permute4x64_epi64(
      _mm256_packs_epi32(EightBytes(in, contrast), EightBytes(in + 8, contrast)), 0xD8);
  // The words are all within 0..255, so neither saturating pack changes a value; packus yields the
  // sixteen bytes in pixel order.
  return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
}

SNAPSRC_AVX2 void Avx2ToBgrShuffled(const float* red, const float* green, const float* blue, int width,
                                    float contrast, uint8_t* out) {
  const __m256 k = _mm256_set1_ps(contrast);
  // The nine masks are loaded once per call, outside the pixel loop.
  auto pick = [](int r, int c) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.bytes[r][c])); };
  const __m128i m[3][3] = {{pick(0, 0), pick(0, 1), pick(0, 2)},
                           {pick(1, 0), pick(1, 1), pick(1, 2)},
                           {pick(2, 0), pick(2, 1), pick(2, 2)}};
  int x = 0;
  // Each pass takes sixteen pixels and makes three sixteen-byte colour vectors and three stores,
  // 48 bytes in all. Each output vector ORs three shuffles, and each shuffle zeroes the bytes that
  // belong to the other colours.
  for (; x + 16 <= width; x += 16, out += 48) {
    const __m128i colour[3] = {SixteenBytes(blue + x, k), SixteenBytes(green + x, k), SixteenBytes(red + x, k)};
    for (int r = 0; r < 3; ++r) {
      const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(colour[0], m[r][0]), _mm_shuffle_epi8(colour[1], m[r][1])),
                                     _mm_shuffle_epi8(colour[2], m[r][2]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * r), v);
    }
  }
  // The last width % 16 pixels go through the scalar body, which is inlined here under the AVX2
  // target; a width under 16 sends every pixel this way.
  ToBgrBody(red + x, green + x, blue + x, width - x, contrast, out);
}

// The same bodies compiled with AVX2 enabled, left to the compiler to vectorise.
SNAPSRC_ROW_KERNELS(Avx2Auto, SNAPSRC_AVX2)

constexpr DemosaicRowKernels WithShuffledBgr(DemosaicRowKernels kernels) {
  // Only to_bgr is swapped; the other six entries keep the auto-vectorised AVX2 forms.
  kernels.to_bgr = Avx2ToBgrShuffled;
  return kernels;
}

constexpr DemosaicRowKernels Avx2Kernels = WithShuffledBgr(Avx2AutoKernels);
#endif

// A lone flag with relaxed ordering, read afresh on every RowKernels call, so a change takes
// effect from the next call.
std::atomic<bool> force_baseline{false};

}  // namespace

const DemosaicRowKernels& RowKernels() {
#if defined(SNAPSRC_ROW_KERNELS_AVX2)
  // The processor is queried once, on the first call; the function-local static is initialised
  // once even with concurrent callers.
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (has_avx2 && !force_baseline.load(std::memory_order_relaxed)) return Avx2Kernels;
#endif
  return BaselineKernels;
}

void ForceBaselineRowKernels(bool baseline) { force_baseline.store(baseline, std::memory_order_relaxed); }

// Comparing addresses works because RowKernels returns one of the two constexpr tables and nothing
// else.
const char* RowKernelsName() { return &RowKernels() == &BaselineKernels ? "baseline" : "avx2"; }
