#include "export/jpeg_block.h"

#include <array>
#include <cstring>

#include "export/jpeg_block_kernels.h"
#include "export/jpeg_tables.h"

namespace {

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
  x[2 * stride] = static_cast<int16_t>((kDctC6 * t2 + kDctC2 * t3) >> shift);
  x[6 * stride] = static_cast<int16_t>((kDctC6 * t3 - kDctC2 * t2) >> shift);
  x[1 * stride] = static_cast<int16_t>((kDctC1 * d07 + kDctC3 * d16 + kDctC5 * d25 + kDctC7 * d34) >> shift);
  x[3 * stride] = static_cast<int16_t>((kDctC3 * d07 - kDctC7 * d16 - kDctC1 * d25 - kDctC5 * d34) >> shift);
  x[5 * stride] = static_cast<int16_t>((kDctC5 * d07 - kDctC1 * d16 + kDctC7 * d25 + kDctC3 * d34) >> shift);
  x[7 * stride] = static_cast<int16_t>((kDctC7 * d07 - kDctC5 * d16 + kDctC3 * d25 - kDctC1 * d34) >> shift);
}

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

namespace {

// A set of a block's 64 coefficient positions, taken out lowest first. On a
// 32-bit processor it is two words of its own: kept as one 64-bit value, the
// compiler holds it in a vector register and moves its halves through the
// stack at every step, and every 64-bit shift, count or scan is several
// instructions or a call into its support library.
#if defined(__i386__)
class PositionSet {
 public:
  explicit PositionSet(uint64_t bits = 0)
      : low_(static_cast<uint32_t>(bits)), high_(static_cast<uint32_t>(bits >> 32)) {}
  uint64_t Bits() const { return low_ | uint64_t{high_} << 32; }
  bool Any() const { return (low_ | high_) != 0; }
  unsigned Count() const { return CountBits(low_) + CountBits(high_); }
  void Add(unsigned k) { (k < 32 ? low_ : high_) |= 1u << (k & 31); }
  unsigned Highest() const {  // only when Any()
    if (high_ != 0) return 63 - static_cast<unsigned>(__builtin_clz(high_));
    return 31 - static_cast<unsigned>(__builtin_clz(low_));
  }
  unsigned TakeLowest() {  // only when Any()
    if (low_ != 0) {
      const unsigned k = static_cast<unsigned>(__builtin_ctz(low_));
      low_ &= low_ - 1;
      return k;
    }
    const unsigned k = 32 + static_cast<unsigned>(__builtin_ctz(high_));
    high_ &= high_ - 1;
    return k;
  }

 private:
  // Inline, as the plain x86 instruction set has no population count and the
  // library call costs more than this.
  static unsigned CountBits(uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
  }

  uint32_t low_, high_;
};
#else
class PositionSet {
 public:
  explicit PositionSet(uint64_t bits = 0) : bits_(bits) {}
  uint64_t Bits() const { return bits_; }
  bool Any() const { return bits_ != 0; }
  unsigned Count() const {
    uint64_t x = bits_ - ((bits_ >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<unsigned>((x * 0x0101010101010101ull) >> 56);
  }
  void Add(unsigned k) { bits_ |= uint64_t{1} << k; }
  unsigned Highest() const { return 63 - static_cast<unsigned>(__builtin_clzll(bits_)); }  // only when Any()
  unsigned TakeLowest() {  // only when Any()
    const unsigned k = static_cast<unsigned>(__builtin_ctzll(bits_));
    bits_ &= bits_ - 1;
    return k;
  }

 private:
  uint64_t bits_;
};
#endif

// Bits a magnitude below 2048 needs: its size category.
inline unsigned SizeOf(unsigned magnitude) { return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude); }

// Extra bits: the low `size` bits of the value, or of value − 1 when negative.
inline uint32_t ExtraBits(int value, unsigned size) {
  return static_cast<uint32_t>(value - (value < 0 ? 1 : 0)) & ((1u << size) - 1);
}

}  // namespace

JpegBlockCoder::JpegBlockCoder(uint8_t* out, const JpegQuantTables& tables)
    : tables_(tables), quantise_pair_(JpegQuantisePairKernel()), code_dense_(JpegCodeDenseKernel()) {
  writer_.out = out;
}

void JpegBlockCoder::Code(const int16_t* samples, int component) {
  alignas(16) int16_t quantised[64];
  JpegQuantiseBlock(samples, Reciprocal(component), quantised);
  CodeQuantised(quantised, component);
}

void JpegBlockCoder::CodePair(const int16_t* a, int component_a, const int16_t* b, int component_b) {
  if (quantise_pair_ != nullptr) {
    JpegZigzagBlock zigzag_a, zigzag_b;
    quantise_pair_(a, b, Reciprocal(component_a), Reciprocal(component_b), &zigzag_a, &zigzag_b);
    CodeZigzag(zigzag_a.coefficients, zigzag_a.nonzero, zigzag_a.count > kJpegDenseAbove, component_a);
    CodeZigzag(zigzag_b.coefficients, zigzag_b.nonzero, zigzag_b.count > kJpegDenseAbove, component_b);
    return;
  }
  Code(a, component_a);
  Code(b, component_b);
}

void JpegBlockCoder::CodeQuantised(const int16_t* quantised, int component) {
  // Into zigzag order. Most blocks of a photo keep few coefficients: then
  // only those move, and only the positions in the mask are ever read.
  int16_t coefficients[64];
  const uint64_t natural = JpegNonZeroMask(quantised);
  const bool dense = PositionSet(natural).Count() > kJpegDenseAbove;
  uint64_t zigzag;
  if (!dense) {
    PositionSet positions(1);
    coefficients[0] = quantised[0];
    for (PositionSet left(natural & ~uint64_t{1}); left.Any();) {
      const unsigned n = left.TakeLowest();
      const unsigned k = kJpegZigzag[n];
      coefficients[k] = quantised[n];
      positions.Add(k);
    }
    zigzag = positions.Bits();
  } else {
    for (int k = 0; k < 64; ++k) coefficients[k] = quantised[kJpegZigzagToNatural[k]];
    zigzag = JpegNonZeroMask(coefficients);
  }
  // Only the positions in the mask of a block taken the sparse way are read.
  CodeZigzag(coefficients, zigzag, dense, component);
}

void JpegBlockCoder::CodeCoefficients(const int16_t* coefficients, int component) {
  const uint64_t nonzero = JpegNonZeroMask(coefficients);
  CodeZigzag(coefficients, nonzero, PositionSet(nonzero).Count() > kJpegDenseAbove, component);
}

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

void JpegBlockCoder::CodeZigzag(const int16_t* coefficients, uint64_t nonzero, bool dense, int component) {
  const bool luminance = component == 0;
  const auto& dc_codes = luminance ? kJpegDcLuminanceCodes : kJpegDcChrominanceCodes;
  const uint32_t* ac_codes = luminance ? kPackedAcLuminance.data() : kPackedAcChrominance.data();

  // A copy the compiler can keep in registers: stores through the output
  // pointer could otherwise alias the coder's members.
  JpegBitWriter w = writer_;
  const int16_t diff = static_cast<int16_t>(coefficients[0] - dc_pred_[component]);
  dc_pred_[component] = coefficients[0];
  const unsigned dc_size = SizeOf(static_cast<unsigned>(diff < 0 ? -diff : diff));
  // The DC code word, made where it is used: made here, it stays live over the
  // coder's loop, one register too many in a 32-bit build.
  auto dc_word = [&] { return (uint32_t{dc_codes.code[dc_size]} << dc_size) | ExtraBits(diff, dc_size); };
  auto dc_length = [&] { return dc_codes.length[dc_size] + dc_size; };

  // The DC code word, then those of the coefficients that are not zero, in
  // zigzag order (the gaps between them are the zero runs), the last one with
  // the end of block: all go out two at a time, at most 56 bits a pair, so a
  // block of n coefficients costs about n / 2 writes.
  nonzero &= ~uint64_t{1};
  unsigned last = 0;
  auto zero_runs = [&](unsigned k) {
    for (; k - last - 1 >= 16; last += 16) w.PutWord(ac_codes[0xF0] >> 8, ac_codes[0xF0] & 0xFF);
  };
  auto word = [&](unsigned k, unsigned size, uint32_t extra, unsigned& length) {
    const uint32_t packed = ac_codes[((k - last - 1) << 4) | size];
    last = k;
    length = (packed & 0xFF) + size;
    return ((packed >> 8) << size) | extra;
  };
  const uint32_t end_of_block = ac_codes[0x00] >> 8;
  const unsigned end_of_block_length = ac_codes[0x00] & 0xFF;
  auto with_end_of_block = [&](uint32_t& word, unsigned& length) {
    if (last == 63) return;
    word = (word << end_of_block_length) | end_of_block;
    length += end_of_block_length;
  };
  auto code_all = [&](auto size_and_extra) {
    PositionSet positions(nonzero);
    // One word is always held back to be paired with the next: at most 22
    // bits of DC, 26 of AC or 11 of a zero run, held with up to 30 more.
    uint32_t held = dc_word();
    unsigned held_length = dc_length();
    unsigned size, length;
    uint32_t extra;
    for (;;) {
      if (!positions.Any()) {
        with_end_of_block(held, held_length);
        w.PutWord(held, held_length);
        return;
      }
      unsigned k = positions.TakeLowest();
      size_and_extra(k, size, extra);
      if (k - last - 1 >= 16) {  // rare: the zero runs go out one at a time
        w.PutWord(held, held_length);
        zero_runs(k);
        held = word(k, size, extra, held_length);
        continue;
      }
      uint32_t next = word(k, size, extra, length);
      if (!positions.Any()) {
        with_end_of_block(next, length);
        w.PutPair(held, held_length, next, length);
        return;
      }
      w.PutPair(held, held_length, next, length);
      k = positions.TakeLowest();
      size_and_extra(k, size, extra);
      zero_runs(k);
      held = word(k, size, extra, held_length);
    }
  };
  if (dense && code_dense_ != nullptr) {
    JpegCodedPairs pairs;
    if (code_dense_(coefficients, dc_word(), dc_length(), ac_codes, &pairs)) {
      // Up to the pair of the last coefficient, with the end of block after it.
      const PositionSet positions(nonzero);
      last = positions.Any() ? positions.Highest() : 0;
      const unsigned end = last / 2 + 1;
      if (last != 63) {
        pairs.words[end - 1] = (pairs.words[end - 1] << end_of_block_length) | end_of_block;
        pairs.lengths[end - 1] += end_of_block_length;
      }
      for (unsigned i = 0; i < end; ++i) {
        if (pairs.lengths[i] != 0) w.PutWide(pairs.words[i], static_cast<unsigned>(pairs.lengths[i]));
      }
      writer_ = w;
      return;
    }
  }
  if (dense) {
    uint16_t sizes[64], extras[64];
    if (JpegPrepareDense(coefficients, sizes, extras)) {
      code_all([&](unsigned k, unsigned& size, uint32_t& extra) {
        size = sizes[k];
        extra = extras[k];
      });
      writer_ = w;
      return;
    }
  }
  code_all([&](unsigned k, unsigned& size, uint32_t& extra) {
    const int value = coefficients[k];
    size = SizeOf(static_cast<unsigned>(value < 0 ? -value : value));
    extra = ExtraBits(value, size);
  });
  writer_ = w;
}

uint8_t* WriteStuffedBytes(uint8_t* out, uint64_t value, unsigned bytes) {
  for (unsigned n = 0; n < bytes; ++n) {
    const uint8_t byte = static_cast<uint8_t>(value >> (56 - 8 * n));
    *out++ = byte;
    if (byte == 0xFF) *out++ = 0x00;
  }
  return out;
}

uint8_t* JpegBlockCoder::Finish() { return writer_.Finish(); }
