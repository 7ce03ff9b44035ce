// DevelopRawFrame: the development of develop.h by rows. The samples and the
// colour planes are worked on a row at a time by the kernels of
// demosaic_rows.h over planes that carry their reflected border, so no step
// tests for a picture edge or a site's colour per pixel.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "demosaic_rows.h"
#include "develop.h"
#include "develop_steps.h"
#include "sensor_model.h"

namespace {

constexpr int kPad = 2;

// Index of coordinate i (up to kPad outside 0..n-1) reflected about the edge
// sample, as the plain demosaic pads its planes.
int Reflect(int i, int n) {
  if (n <= 1) return 0;
  if (i < 0) i = -i;
  if (i >= n) i = 2 * (n - 1) - i;
  return std::clamp(i, 0, n - 1);
}

// A plane with a border of kPad samples on every side.
class PaddedPlane {
 public:
  PaddedPlane(int width, int height)
      : width_(width), height_(height), stride_(width + 2 * kPad),
        values_(static_cast<std::size_t>(stride_) * (height + 2 * kPad)) {}

  float* Row(int y) { return values_.data() + static_cast<std::size_t>(y + kPad) * stride_ + kPad; }
  const float* Row(int y) const { return values_.data() + static_cast<std::size_t>(y + kPad) * stride_ + kPad; }
  float* begin() { return values_.data(); }
  const float* begin() const { return values_.data(); }
  std::size_t size() const { return values_.size(); }

  // Fills the border by reflecting the picture's rows and columns.
  void ReflectBorder() {
    for (int y = 0; y < height_; ++y) {
      float* row = Row(y);
      for (int k = 1; k <= kPad; ++k) {
        row[-k] = row[Reflect(-k, width_)];
        row[width_ - 1 + k] = row[Reflect(width_ - 1 + k, width_)];
      }
    }
    for (int k = 1; k <= kPad; ++k) {
      std::memcpy(Row(-k) - kPad, Row(Reflect(-k, height_)) - kPad, stride_ * sizeof(float));
      std::memcpy(Row(height_ - 1 + k) - kPad, Row(Reflect(height_ - 1 + k, height_)) - kPad,
                  stride_ * sizeof(float));
    }
  }

 private:
  int width_, height_, stride_;
  std::vector<float> values_;
};

int GreenParity(int y, int mode) { return MosaicColourAt(0, y, mode) == kMosaicGreen ? 0 : 1; }

// The colour of the sites in row y that are not green.
int OwnColour(int y, int mode) {
  return MosaicColourAt(0, y, mode) == kMosaicGreen ? MosaicColourAt(1, y, mode) : MosaicColourAt(0, y, mode);
}

// The developed colours: green in a padded plane (the edge-directed method
// reads around it), red and blue as plain rows.
struct Planes {
  Planes(int width, int height)
      : width(width), green(width, height),
        red(static_cast<std::size_t>(width) * height), blue(static_cast<std::size_t>(width) * height) {}
  float* Row(int colour, int y) {
    if (colour == kMosaicGreen) return green.Row(y);
    return (colour == kMosaicRed ? red : blue).data() + static_cast<std::size_t>(y) * width;
  }
  int width;
  PaddedPlane green;
  std::vector<float> red, blue;
};

void FillSamples(const DevelopRequest& r, const uint8_t* raw, const float table[3][256], PaddedPlane& samples) {
  const int w = r.width;
  for (int y = 0; y < r.height; ++y) {
    const uint8_t* in = raw + static_cast<std::size_t>(y) * w;
    float* out = samples.Row(y);
    const float* even = table[MosaicColourAt(0, y, r.mode)];
    const float* odd = table[MosaicColourAt(1, y, r.mode)];
    int x = 0;
    for (; x + 1 < w; x += 2) {
      out[x] = even[in[x]];
      out[x + 1] = odd[in[x + 1]];
    }
    if (x < w) out[x] = even[in[x]];
  }
  samples.ReflectBorder();
}

void FiveRows(const PaddedPlane& plane, int y, const float* rows[5]) {
  for (int k = 0; k < 5; ++k) rows[k] = plane.Row(y - 2 + k);
}

void GradientCorrected(const DemosaicRowKernels& kernels, const DevelopRequest& r, const PaddedPlane& samples,
                       Planes& planes) {
  for (int y = 0; y < r.height; ++y) {
    const float* rows[5];
    FiveRows(samples, y, rows);
    const int own = OwnColour(y, r.mode);
    kernels.gradient_corrected(rows, r.width, GreenParity(y, r.mode), planes.Row(kMosaicGreen, y),
                               planes.Row(own, y), planes.Row(kMosaicRed + kMosaicBlue - own, y));
  }
}

void EdgeDirected(const DemosaicRowKernels& kernels, const DevelopRequest& r, const PaddedPlane& samples,
                  Planes& planes) {
  const int w = r.width, h = r.height;
  for (int y = 0; y < h; ++y) {
    const float* rows[5];
    FiveRows(samples, y, rows);
    kernels.edge_green(rows, w, GreenParity(y, r.mode), planes.green.Row(y));
  }
  planes.green.ReflectBorder();

  // Samples minus green, border and all: both borders reflect the same sites.
  PaddedPlane difference(w, h);
  {
    const float* p = samples.begin();
    const float* g = planes.green.begin();
    float* d = difference.begin();
    for (std::size_t i = 0; i < difference.size(); ++i) d[i] = p[i] - g[i];
  }
  for (int y = 0; y < h; ++y) {
    const float* around[3] = {difference.Row(y - 1), difference.Row(y), difference.Row(y + 1)};
    const int own = OwnColour(y, r.mode);
    kernels.edge_colour(samples.Row(y), planes.green.Row(y), around, w, GreenParity(y, r.mode), planes.Row(own, y),
                        planes.Row(kMosaicRed + kMosaicBlue - own, y));
  }

  // False colour: the median of the colour differences for the colours a
  // site did not measure.
  for (int channel : {kMosaicRed, kMosaicBlue}) {
    for (int y = 0; y < h; ++y) {
      const float* colour = planes.Row(channel, y);
      const float* green = planes.green.Row(y);
      float* d = difference.Row(y);
      for (int x = 0; x < w; ++x) d[x] = colour[x] - green[x];
    }
    difference.ReflectBorder();
    for (int y = 0; y < h; ++y) {
      const float* around[3] = {difference.Row(y - 1), difference.Row(y), difference.Row(y + 1)};
      const int keep = OwnColour(y, r.mode) == channel ? 1 - GreenParity(y, r.mode) : -1;
      kernels.median(around, planes.green.Row(y), w, keep, planes.Row(channel, y));
    }
  }
}

}  // namespace

bool DevelopRawFrame(const DevelopRequest& r, const uint8_t* raw, uint8_t* pixels) {
  const int out_height = DevelopedHeight(r);
  if (out_height == 0 || raw == nullptr || pixels == nullptr) return false;
  const int w = r.width, h = r.height;
  const DevelopSettings settings = SettingsFor(r);
  const DemosaicRowKernels& kernels = RowKernels();

  try {
    float table[3][256];
    BuildSampleTables(r, raw + static_cast<std::size_t>(w) * h, table);
    PaddedPlane samples(w, h);
    FillSamples(r, raw, table, samples);

    Planes planes(w, h);
    if (settings.high_quality) {
      EdgeDirected(kernels, r, samples, planes);
    } else {
      GradientCorrected(kernels, r, samples, planes);
    }

    const bool mirror = r.param11_flag == 1;
    std::vector<float> scratch(3 * static_cast<std::size_t>(w));
    const std::size_t row_bytes = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < out_height; ++y) {
      const RowBlend blend = BlendForRow(y, h, r.restore_height, settings.high_quality);
      const float* colour[3];
      for (int c = 0; c < 3; ++c) {
        float* own = scratch.data() + static_cast<std::size_t>(c) * w;
        if (blend.count == 1 && !mirror) {
          colour[c] = planes.Row(c, blend.rows[0]);
          continue;
        }
        if (blend.count == 1) {
          std::reverse_copy(planes.Row(c, blend.rows[0]), planes.Row(c, blend.rows[0]) + w, own);
        } else {
          const float* rows[4] = {};
          for (int k = 0; k < blend.count; ++k) rows[k] = planes.Row(c, blend.rows[k]);
          kernels.blend(rows, blend.weights, blend.count, w, own);
          if (mirror) std::reverse(own, own + w);
        }
        colour[c] = own;
      }
      uint8_t* out = pixels + static_cast<std::size_t>(out_height - 1 - y) * row_bytes;
      kernels.to_bgr(colour[kMosaicRed], colour[kMosaicGreen], colour[kMosaicBlue], w, settings.contrast, out);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
