// Coding of 8×8 blocks: forward DCT, quantisation and Huffman coding into the
// entropy-coded segment, with the bit writer that stuffs a zero after 0xFF.
#pragma once

#include <cstdint>

struct JpegQuantTables {
  uint8_t dqt[2][64];          // luminance, chrominance, zigzag order, as written in the DQT segment
  uint16_t reciprocal[2][64];  // 32767 / Q, natural order
};

// Annex K tables K.1 and K.2 scaled by `scale` / 1024, rounded, kept to 1..255.
void BuildJpegQuantTables(unsigned scale, JpegQuantTables* tables);

// Six blocks of samples 0..255: the luminance blocks of an MCU, then Cb, Cr.
using JpegBlocks = int16_t[6][64];

// The forward DCT of T.81's scale (a flat block of level-shifted value v gives
// DC = 8v) in integer steps, in place, natural order. ForwardDctPlain is the
// one-value-at-a-time form, which the vector form must match exactly.
void ForwardDct(int16_t* block);
void ForwardDctPlain(int16_t* block);

// What the block coder runs on this processor, for the benches: the
// transform ("avx2 pairs", "sse2" or "plain") and the bit writer's width.
const char* JpegBlockKernels();

// Writes the top `bytes` bytes of `value` with a 0x00 after every 0xFF, and
// returns the new end.
uint8_t* WriteStuffedBytes(uint8_t* out, uint64_t value, unsigned bytes);

// The bit writer: pending bits are the low `count` bits of the accumulator,
// fewer than eight between calls. Every Put is followed by the whole bytes it
// completed, as one store of the accumulator's width when none of them is
// 0xFF (which needs a zero stuffed after it): no branch on how full the
// accumulator is, and one that is almost always taken the same way. The store
// may reach seven bytes past the data, which the output bound allows for and
// later bytes overwrite.
//
// The accumulator is a register of the processor: 64 bits, or 32 on a 32-bit
// one, where 64-bit shifts and byte swaps take two registers and several
// instructions each and the coder's loop runs out of registers. Both widths
// write the same bytes; callers keep a word within kMaxBits.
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
};

#if defined(__i386__)
using JpegBits = uint32_t;
#else
using JpegBits = uint64_t;
#endif
using JpegBitWriter = JpegBitWriterOf<JpegBits>;

// The level shift, forward DCT and quantisation of blocks a and b, each by
// its reciprocals, natural order.
using JpegQuantisePair = void (*)(const int16_t* a, const int16_t* b, const uint16_t* reciprocal_a,
                                  const uint16_t* reciprocal_b, int16_t* quantised_a, int16_t* quantised_b);

// The entropy coder of one image. Writes from `out` on; nothing is written
// past what Finish returns.
class JpegBlockCoder {
 public:
  JpegBlockCoder(uint8_t* out, const JpegQuantTables& tables);

  // Codes one block of samples 0..255: component 0 is luminance, 1 Cb, 2 Cr.
  void Code(const int16_t* samples, int component);

  // Codes block a, then block b: the same stream as two calls of Code, with
  // both transforms at once where the processor has AVX2.
  void CodePair(const int16_t* a, int component_a, const int16_t* b, int component_b);

  // Codes 64 quantised coefficients in zigzag order.
  void CodeCoefficients(const int16_t* coefficients, int component);

  // Writes the pending bits, padded with 0-bits, and returns the end of the data.
  uint8_t* Finish();

 private:
  // The reciprocals of the quantisation table of a component.
  const uint16_t* Reciprocal(int component) const { return tables_.reciprocal[component == 0 ? 0 : 1]; }

  // Codes one quantised block in natural order.
  void CodeQuantised(const int16_t* quantised, int component);

  // Codes the coefficients whose bits are set in `nonzero` (bit k for zigzag
  // position k); the others are zero and are not read, except the DC.
  void CodeZigzag(const int16_t* coefficients, uint64_t nonzero, int component);

  JpegBitWriter writer_;
  const JpegQuantTables& tables_;
  JpegQuantisePair quantise_pair_;  // null where pairs go one block after the other
  int16_t dc_pred_[3] = {0, 0, 0};
};
