// The development's inner loops, one picture row at a time, in the form the
// compiler turns into vector code: every value is worked out at every site and
// the site's colour picks among them, instead of a branch per site. Each step
// computes exactly what the one-site-at-a-time demosaic (demosaic.h) computes,
// in the same order, so the results are the same floats.
//
// Rows are pointers to x = 0 of rows padded with reflected samples, readable
// from x = -2 to x = width + 1. `green_parity` is x & 1 of the row's green
// sites; "own" is the row's other colour (red or blue), "across" the colour of
// the rows above and below.
#pragma once

#include <cstdint>

struct DemosaicRowKernels {
  // Gradient-corrected, from the five rows y - 2 .. y + 2 of samples.
  void (*gradient_corrected)(const float* const samples[5], int width, int green_parity, float* green, float* own,
                             float* across);
  // Edge-directed, first step: green along the smoother direction.
  void (*edge_green)(const float* const samples[5], int width, int green_parity, float* green);
  // Edge-directed, second step: red and blue as differences to green, from
  // the row of samples, the row of green and the rows y - 1 .. y + 1 of
  // samples minus green.
  void (*edge_colour)(const float* samples, const float* green, const float* const difference[3], int width,
                      int green_parity, float* own, float* across);
  // Edge-directed, last step: green plus the median of the 3 x 3 colour
  // differences around each site, except at sites of x & 1 == keep_parity
  // (-1 keeps none), which measured the colour.
  void (*median)(const float* const difference[3], const float* green, int width, int keep_parity, float* out);
  // out = a - b, for the colour differences the edge-directed method works on.
  void (*difference)(const float* a, const float* b, int width, float* out);
  // out = sum of weights[k] × rows[k] for k < count, added up in that order.
  void (*blend)(const float* const rows[4], const float weights[4], int count, int width, float* out);
  // Contrast, rounding and the blue-green-red order of a bitmap row.
  void (*to_bgr)(const float* red, const float* green, const float* blue, int width, float contrast, uint8_t* out);
};

// The kernels for this processor: AVX2 where it has it.
const DemosaicRowKernels& RowKernels();

// Which of them RowKernels gives: "avx2" or "baseline".
const char* RowKernelsName();

// For tests: true makes RowKernels give the baseline x86-64 (SSE2) forms
// whatever the processor has.
void ForceBaselineRowKernels(bool baseline);
