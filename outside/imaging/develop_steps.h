// The steps of development both forms share (develop.h): the settings read
// from a request, the per-sample tables, the row blend of half-height
// pictures and the final rounding to a byte.
#pragma once

#include <cstdint>

#include "develop.h"

struct DevelopSettings {
  float contrast = 1.0f;
  bool high_quality = false;
};

DevelopSettings SettingsFor(const DevelopRequest& request);

// Black level, expansion, white balance, brightness and the display curve
// are all per-sample, so they make one table per colour. `trailer` is the
// frame's four bytes after the mosaic.
void BuildSampleTables(const DevelopRequest& request, const uint8_t* trailer, float table[3][256]);

// One output row as a blend of stored rows.
struct RowBlend {
  int rows[4];
  float weights[4];
  int count;
};

RowBlend BlendForRow(int y, int stored_height, bool restore, bool cubic);

inline float ApplyContrast(float v, float contrast) { return 0.5f + (v - 0.5f) * contrast; }

inline uint8_t ToByte(float v) {
  const float clamped = v < 0.0f ? 0.0f : (1.0f < v ? 1.0f : v);
  return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}
