/*
 * Develops a raw frame site by site over whole planes. Per-colour lookup tables turn each raw byte
 * into a float sample, and a whole-picture demosaic (edge-directed at high quality,
 * gradient-corrected otherwise) makes three planes. Every row is mirrored when param11_flag is 1.
 * Each output row is then a weighted blend of stored rows, put through contrast and written as
 * blue-green-red bytes from the bottom up.
 */
#include "develop.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "demosaic.h"
#include "develop_steps.h"
#include "abi/kx3300_ip.h"
#include "sensor_model.h"

namespace {

bool UsableSide(int side) { return side >= 1 && side <= KX3300_IP_MAX_SIDE; }

}  // namespace

int DevelopedHeight(const DevelopRequest& r) {
  if (!UsableSide(r.width) || !UsableSide(r.height)) return 0;
  // Half-height frames come out at twice the stored rows; for example, 240 stored rows give 480.
  return r.restore_height ? 2 * r.height : r.height;
}

bool DevelopRawFramePlain(const DevelopRequest& r, const uint8_t* raw, uint8_t* pixels) {
  const int out_height = DevelopedHeight(r);
  if (out_height == 0 || raw == nullptr || pixels == nullptr) return false;
  const int w = r.width, h = r.height;
  const std::size_t sites = static_cast<std::size_t>(w) * h;
  const DevelopSettings settings = SettingsFor(r);
  const float contrast = settings.contrast;
  const bool high_quality = settings.high_quality;

  try {
    float table[3][256];
    // The tables are built from the bytes that follow the w × h samples.
    BuildSampleTables(r, raw + sites, table);
    std::vector<float> samples(sites);
    for (int y = 0; y < h; ++y) {
      const uint8_t* in = raw + static_cast<std::size_t>(y) * w;
      float* out = samples.data() + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < w; ++x) out[x] = table[MosaicColourAt(x, y, r.mode)][in[x]];
    }

    ColourPlanes planes;
    if (high_quality) {
      DemosaicEdgeDirected(samples, w, h, r.mode, planes);
    } else {
      DemosaicGradientCorrected(samples, w, h, r.mode, planes);
    }
    if (r.param11_flag == 1) {
      for (auto& plane : planes.plane) {
        for (int y = 0; y < h; ++y) {
          auto row = plane.begin() + static_cast<std::ptrdiff_t>(y) * w;
          std::reverse(row, row + w);
        }
      }
    }

    const std::size_t row_bytes = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < out_height; ++y) {
      const RowBlend blend = BlendForRow(y, h, r.restore_height, high_quality);
      // Bottom-up: output row 0 is written to the last row of pixels.
      uint8_t* out = pixels + static_cast<std::size_t>(out_height - 1 - y) * row_bytes;
      for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 3; ++c) {
          float v = 0.0f;
          for (int k = 0; k < blend.count; ++k) {
            v += blend.weights[k] * planes.plane[c][static_cast<std::size_t>(blend.rows[k]) * w + x];
          }
          v = ApplyContrast(v, contrast);
          // c = 0 (red) goes to byte 2, and c = 2 (blue) goes to byte 0.
          out[x * 3 + (2 - c)] = ToByte(v);  // blue, green, red
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
