// Rows of 24-bit pixels from the bitmap's blue-green-red order into the
// red-green-blue order a memory transfer delivers.
#pragma once

#include <cstdint>

// Writes `pixels` pixels of `in` to `out` with blue and red exchanged. Reads
// and writes stay within 3 × pixels bytes; `in` and `out` do not overlap.
void CopyRowAsRgb(uint8_t* out, const uint8_t* in, uint32_t pixels);

// The one-word-at-a-time form, which the vector form must match byte for byte.
void CopyRowAsRgbPlain(uint8_t* out, const uint8_t* in, uint32_t pixels);

// The vector forms CopyRowAsRgb picks from, narrowest first; it uses the
// widest the processor has, up to the limit (for tests, which hold every form
// to the plain one; the limit starts at the widest).
enum class RgbRowKernels { kPlain, kSsse3, kAvx512 };
void LimitRgbRowKernels(RgbRowKernels widest);

// What CopyRowAsRgb runs on this processor, for the benches.
const char* RgbRowKernelsName();
