// Coding of 8×8 blocks: forward DCT, quantisation and Huffman coding into the
// entropy-coded segment, with the bit writer that stuffs a zero after 0xFF.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 32-bit Windows promises a function only a 4-byte aligned stack, and the
// compiler gives every function that keeps vector values on the stack a frame
// pointer to align it: in the coder's loop, one register of seven. So the
// coder's file is built for an aligned stack, and what can be called from
// outside it aligns the stack on the way in.
#if defined(_WIN32) && defined(__i386__)
#define JPEG_ALIGNS_STACK __attribute__((force_align_arg_pointer))
#else
#define JPEG_ALIGNS_STACK
#endif

struct JpegQuantTables {
  uint8_t dqt[2][64];          // luminance, chrominance, zigzag order, as written in the DQT segment
  uint16_t reciprocal[2][64];  // 32767 / Q, natural order
};

// Annex K tables K.1 and K.2 scaled by `scale` / 1024, rounded, kept to 1..255.
JPEG_ALIGNS_STACK void BuildJpegQuantTables(unsigned scale, JpegQuantTables* tables);

// Six blocks of samples 0..255: the luminance blocks of an MCU, then Cb, Cr.
using JpegBlocks = int16_t[6][64];

// The forward DCT of T.81's scale (a flat block of level-shifted value v gives
// DC = 8v) in integer steps, in place, natural order. ForwardDctPlain is the
// one-value-at-a-time form, which the vector form must match exactly.
void ForwardDct(int16_t* block);
JPEG_ALIGNS_STACK void ForwardDctPlain(int16_t* block);

// What the block coder runs on this processor, for the benches: the
// transform ("avx2 pairs", "sse2" or "plain") and the bit writer's width.
const char* JpegBlockKernels();

// Writes the top `bytes` bytes of `value` with a 0x00 after every 0xFF, and
// returns the new end.
JPEG_ALIGNS_STACK uint8_t* WriteStuffedBytes(uint8_t* out, uint64_t value, unsigned bytes);

// The bit writer: pending bits are the low `count` bits of the accumulator,
// fewer than eight between calls. Every Put is followed by the whole bytes it
// completed, as one store of the accumulator's width when none of them is
// 0xFF (which needs a zero stuffed after it): no branch on how full the
// accumulator is, and one that is almost always taken the same way. The store
// may reach seven bytes past the data, which the output bound allows for and
// later bytes overwrite.
//
// The coder hands it code words of at most 30 bits (26 and an end of block),
// one at a time or two of at most 56 bits together. A 64-bit accumulator
// takes a pair in one Put. A 32-bit one, for 32-bit processors
// without SSE2, takes at most 24 bits at a time and splits what is longer.
// All writers write the same bytes.
template <typename Bits>
struct JpegBitWriterOf {
  static constexpr unsigned kWidth = 8 * sizeof(Bits);
  static constexpr unsigned kMaxBits = kWidth - 8;  // 56, or 24
  Bits accumulator = 0;
  unsigned count = 0;
  uint8_t* out = nullptr;

  // Adds a code word of at most kMaxBits bits (none above `length`, `length` ≥ 1).
  void Put(Bits word, unsigned length) {
    accumulator = (accumulator << length) | word;
    count += length;
    const Bits value = accumulator << (kWidth - count);  // the pending bits, first bit highest
    const unsigned bytes = count >> 3;
    count &= 7;
    constexpr Bits kOnes = ~Bits{0} / 0xFF;  // 0x01 in every byte
    // Bytes below the whole ones hold fewer than eight pending bits and zeros,
    // so they never look like 0xFF.
    if (((~value - kOnes) & value & (kOnes << 7)) == 0) [[likely]] {
      Bits big_endian;
      if constexpr (kWidth == 64) {
        big_endian = __builtin_bswap64(value);
      } else {
        big_endian = __builtin_bswap32(value);
      }
      __builtin_memcpy(out, &big_endian, sizeof big_endian);
      out += bytes;
    } else {
      out = WriteStuffedBytes(out, static_cast<uint64_t>(value) << (64 - kWidth), bytes);
    }
  }

  // Adds a code word of at most kMaxBits + 16 bits: in two parts where it is
  // longer than one Put takes.
  void PutLong(uint64_t word, unsigned length) {
    if (kWidth < 64 && length > kMaxBits) {  // never with 64 bits: no code word is that long
      Put(static_cast<Bits>(word >> 16), length - 16);
      Put(static_cast<Bits>(word & 0xFFFF), 16);
    } else {
      Put(static_cast<Bits>(word), length);
    }
  }

  void PutWord(uint32_t word, unsigned length) { PutLong(word, length); }

  // Adds up to 56 bits at once: two code words already joined.
  void PutWide(const uint64_t& word, unsigned length) {
    if constexpr (kWidth == 64) {
      Put(word, length);
    } else {
      for (; length > kMaxBits; length -= kMaxBits) {
        Put(static_cast<Bits>(word >> (length - kMaxBits)) & ((Bits{1} << kMaxBits) - 1), kMaxBits);
      }
      Put(static_cast<Bits>(word) & ((Bits{1} << length) - 1), length);
    }
  }

  void PutPair(uint32_t first, unsigned first_length, uint32_t second, unsigned second_length) {
    if (kWidth == 64 || first_length + second_length <= kMaxBits) {
      Put((static_cast<Bits>(first) << second_length) | second, first_length + second_length);
    } else {
      PutLong(first, first_length);
      PutLong(second, second_length);
    }
  }

  // Writes the pending bits, padded with 0-bits, and returns the end of the data.
  uint8_t* Finish() {
    if (count > 0) out = WriteStuffedBytes(out, static_cast<uint64_t>(accumulator) << (64 - count), 1);
    count = 0;
    return out;
  }
};

#if defined(__SSE2__)
// The bit writer of a 32-bit x86 processor: a 64-bit accumulator in the low
// half of an SSE2 register, where a 64-bit shift is one instruction. In
// general registers a 64-bit accumulator takes two registers and several
// instructions per shift and byte swap, and a 32-bit one splits long code
// words and pairs; both leave the coder's loop short of its eight registers.
struct JpegBitWriterSse2 {
  static constexpr unsigned kWidth = 64;
  __m128i accumulator = _mm_setzero_si128();  // the high half stays zero
  unsigned count = 0;
  uint8_t* out = nullptr;

  void PutWord(uint32_t word, unsigned length) {
    Add(word, length);
    Store();
  }

  void PutPair(uint32_t first, unsigned first_length, uint32_t second, unsigned second_length) {
    Add(first, first_length);
    Add(second, second_length);
    Store();
  }

  void PutWide(const uint64_t& word, unsigned length) {
    accumulator = _mm_or_si128(_mm_sll_epi64(accumulator, _mm_cvtsi32_si128(static_cast<int>(length))),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&word)));
    count += length;
    Store();
  }

  uint8_t* Finish() {
    if (count > 0) out = WriteStuffedBytes(out, Pending(), 1);
    count = 0;
    return out;
  }

 private:
  void Add(uint32_t word, unsigned length) {
    accumulator = _mm_or_si128(_mm_sll_epi64(accumulator, _mm_cvtsi32_si128(static_cast<int>(length))),
                               _mm_cvtsi32_si128(static_cast<int>(word)));
    count += length;
  }

  // The pending bits, first bit highest.
  __m128i PendingVector() const {
    return _mm_sll_epi64(accumulator, _mm_cvtsi32_si128(static_cast<int>(64 - count)));
  }
  uint64_t Pending() const {
    uint64_t value;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&value), PendingVector());
    return value;
  }

  void Store() {
    const __m128i value = PendingVector();
    const unsigned bytes = count >> 3;
    // As above, bytes below the whole ones never look like 0xFF.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(value, _mm_set1_epi8(-1))) == 0) [[likely]] {
      // Big-endian: the four 16-bit words reversed, then the bytes of each.
      const __m128i words = _mm_shufflelo_epi16(value, 0x1B);
      const __m128i big_endian = _mm_or_si128(_mm_srli_epi16(words, 8), _mm_slli_epi16(words, 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), big_endian);
      out += bytes;
    } else {
      out = WriteStuffedBytes(out, Pending(), bytes);
    }
    count &= 7;
  }
};
#endif

#if defined(__i386__) && defined(__SSE2__)
using JpegBitWriter = JpegBitWriterSse2;
#elif UINTPTR_MAX == 0xFFFFFFFFu
using JpegBitWriter = JpegBitWriterOf<uint32_t>;
#else
using JpegBitWriter = JpegBitWriterOf<uint64_t>;
#endif

// A block that keeps more coefficients than this is dense: it is coded from
// all 64 at once; fewer go one coefficient at a time.
inline constexpr unsigned kJpegDenseAbove = 24;

// A block in zigzag order, with bit k of `nonzero` set where coefficient k
// is not zero and `count` of them.
struct JpegZigzagBlock {
  alignas(16) int16_t coefficients[64];
  uint64_t nonzero;
  unsigned count;
};

// A block's code words two by two, ready for the writer: pair i joins those
// of zigzag positions 2i and 2i + 1 (the DC's at 0), the first one's bits
// above; a coefficient that is zero adds none, so a pair of two is empty.
struct JpegCodedPairs {
  uint64_t words[32];
  uint64_t lengths[32];
};

// Codes a block in zigzag order whose zero runs before a coefficient are all
// shorter than sixteen, with the DC code word given and the AC codes packed
// as the coder packs them; false when a run is longer.
using JpegCodeDense = bool (*)(const int16_t* zigzag, uint32_t dc_word, unsigned dc_length, const uint32_t* ac_codes,
                               JpegCodedPairs* pairs);

// The level shift, forward DCT and quantisation of blocks a and b, each by
// its reciprocals, into zigzag order.
using JpegQuantisePair = void (*)(const int16_t* a, const int16_t* b, const uint16_t* reciprocal_a,
                                  const uint16_t* reciprocal_b, JpegZigzagBlock* zigzag_a,
                                  JpegZigzagBlock* zigzag_b);

// The entropy coder of one image. Writes from `out` on; nothing is written
// past what Finish returns.
class JpegBlockCoder {
 public:
  JPEG_ALIGNS_STACK JpegBlockCoder(uint8_t* out, const JpegQuantTables& tables);

  // Codes one block of samples 0..255: component 0 is luminance, 1 Cb, 2 Cr.
  JPEG_ALIGNS_STACK void Code(const int16_t* samples, int component);

  // Codes block a, then block b: the same stream as two calls of Code, with
  // both transforms at once where the processor has AVX2.
  JPEG_ALIGNS_STACK void CodePair(const int16_t* a, int component_a, const int16_t* b, int component_b);

  // Codes 64 quantised coefficients in zigzag order.
  JPEG_ALIGNS_STACK void CodeCoefficients(const int16_t* coefficients, int component);

  // Writes the pending bits, padded with 0-bits, and returns the end of the data.
  JPEG_ALIGNS_STACK uint8_t* Finish();

 private:
  // The reciprocals of the quantisation table of a component.
  const uint16_t* Reciprocal(int component) const { return tables_.reciprocal[component == 0 ? 0 : 1]; }

  // Codes one quantised block in natural order.
  void CodeQuantised(const int16_t* quantised, int component);

  // Codes the coefficients whose bits are set in `nonzero` (bit k for zigzag
  // position k); the others are zero and are not read, except the DC. A
  // `dense` block (more than kJpegDenseAbove set) is coded from all 64 at
  // once, so all 64 must be there.
  void CodeZigzag(const int16_t* coefficients, uint64_t nonzero, bool dense, int component);

  JpegBitWriter writer_;
  const JpegQuantTables& tables_;
  JpegQuantisePair quantise_pair_;  // null where pairs go one block after the other
  JpegCodeDense code_dense_;        // null where dense blocks go one coefficient at a time
  int16_t dc_pred_[3] = {0, 0, 0};
};
