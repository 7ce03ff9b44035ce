// The one-value-at-a-time forms of the block coder's per-block steps that are
// too short to be worth a call. Included through jpeg_block_kernels.h only.
#pragma once

#include <cstdint>

inline uint64_t JpegNonZeroMask(const int16_t* coefficients) {
  uint64_t mask = 0;
  for (int k = 0; k < 64; ++k) mask |= static_cast<uint64_t>(coefficients[k] != 0) << k;
  return mask;
}

// No faster way than one coefficient at a time as the coder reaches it.
inline bool JpegPrepareDense(const int16_t*, uint16_t*, uint16_t*) { return false; }
