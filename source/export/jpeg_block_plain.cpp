// The block coder's transform and quantisation one value at a time, where the
// compiler targets no SSE2, and in the plain build that holds the vector forms
// to the same bytes.
#include "export/jpeg_block_kernels.h"

#if !defined(SNAPSRC_JPEG_SSE2)

#include "export/jpeg_block.h"

void ForwardDct(int16_t* block) { ForwardDctPlain(block); }

void JpegQuantiseBlock(const int16_t* samples, const uint16_t* reciprocal, int16_t* quantised) {
  int16_t block[64];
  for (int i = 0; i < 64; ++i) block[i] = static_cast<int16_t>(samples[i] - 128);
  ForwardDctPlain(block);
  for (int i = 0; i < 64; ++i) {
    quantised[i] = static_cast<int16_t>((block[i] * int32_t{reciprocal[i]} + 0x4000) >> 15);
  }
}

JpegQuantisePair JpegQuantisePairKernel() { return nullptr; }

JpegCodeDense JpegCodeDenseKernel() { return nullptr; }

const char* JpegBlockKernels() {
  return JpegBitWriter::kWidth == 64 ? "plain, 64-bit writer" : "plain, 32-bit writer";
}

#endif
