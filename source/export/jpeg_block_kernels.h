// The steps of the block coder that have a vector form: the SSE2 ones in
// jpeg_block_sse2.{h,cpp}, where the compiler targets SSE2, and the
// one-value-at-a-time ones in jpeg_block_plain.{h,cpp} elsewhere and in the
// plain build that holds the two to the same bytes. Both give the same results
// to the bit.
#pragma once

#include <cstdint>

#include "export/jpeg_block.h"

// SNAPSRC_JPEG_PLAIN builds the one-value-at-a-time forms only, so tests can
// hold both forms to the same bytes.
#if defined(__SSE2__) && !defined(SNAPSRC_JPEG_PLAIN)
#define SNAPSRC_JPEG_SSE2 1
#include "export/jpeg_block_sse2.h"
#else
#include "export/jpeg_block_plain.h"
#endif

// √2·cos(kπ/16) × 1024 for k = 1, 2, 3, 5, 6, 7, in every form of the transform.
inline constexpr int32_t kDctC1 = 1420, kDctC2 = 1338, kDctC3 = 1204, kDctC5 = 805, kDctC6 = 554, kDctC7 = 283;

// The level shift, forward DCT and quantisation of one block of samples
// 0..255 by `reciprocal` (32767 / Q per coefficient), natural order.
void JpegQuantiseBlock(const int16_t* samples, const uint16_t* reciprocal, int16_t* quantised);

// JpegQuantiseBlock for two blocks at once, where this processor does the two
// faster together than one after the other; null where it does not. Asked
// once per coder.
JpegQuantisePair JpegQuantisePairKernel();

// The coding of dense blocks all positions at once, where this processor has
// a way; null where it does not. Asked once per coder.
JpegCodeDense JpegCodeDenseKernel();

// Inline, from the form's header:
//
// uint64_t JpegNonZeroMask(const int16_t* coefficients);
//   Bit k of the result is set when coefficient k is not zero.
//
// bool JpegPrepareDense(const int16_t* coefficients, uint16_t* sizes, uint16_t* extras);
//   For a block that keeps most of its coefficients: the size category and
//   the extra bits of all 64 at once. False, with nothing written, where there
//   is no faster way than one coefficient at a time as the coder reaches it.
