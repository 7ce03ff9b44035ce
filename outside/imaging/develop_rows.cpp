// DevelopRawFrame: the development of develop.h a few rows at a time. Each
// step keeps only the last rows it made, in a ring, and makes the next ones
// when a later step asks for them, so the whole development works in the
// cache and never touches a picture-sized plane. Rows carry their reflected
// border, and the kernels of demosaic_rows.h never test for a picture edge or
// a site's colour per pixel.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <new>
#include <vector>

#include "demosaic_rows.h"
#include "develop.h"
#include "develop_steps.h"
#include "sensor_model.h"

namespace {

constexpr int kPad = 2;
// Rows a ring keeps. The widest span in use is the edge-directed green's: six
// rows, from the first row a half-height picture's cubic blend reads to the
// green made for the median of its last.
constexpr int kSlots = 8;

// Index of coordinate i (up to kPad outside 0..n-1) reflected about the edge
// sample, as the plain demosaic pads its planes.
int Reflect(int i, int n) {
  if (n <= 1) return 0;
  if (i < 0) i = -i;
  if (i >= n) i = 2 * (n - 1) - i;
  return std::clamp(i, 0, n - 1);
}

// The last kSlots rows of one step, each with a border of kPad samples.
// Rows above and below the picture are read as the rows they reflect.
class RowRing {
 public:
  RowRing(int width, int height)
      : width_(width), height_(height), stride_(width + 2 * kPad),
        values_(static_cast<std::size_t>(stride_) * kSlots) {}

  // Row y (-kPad .. height + kPad - 1) at x = 0; it must have been made and
  // not yet pushed out.
  float* Row(int y) {
    const int r = Reflect(y, height_);
    assert(r < made_ && r >= made_ - kSlots);
    return values_.data() + static_cast<std::size_t>(r % kSlots) * stride_ + kPad;
  }

  // The slot for row y, the next one to make; EndRow borders it and counts
  // it made.
  float* StartRow(int y) {
    assert(y == made_);
    return values_.data() + static_cast<std::size_t>(y % kSlots) * stride_ + kPad;
  }
  void EndRow() {
    float* row = values_.data() + static_cast<std::size_t>(made_ % kSlots) * stride_ + kPad;
    for (int k = 1; k <= kPad; ++k) {
      row[-k] = row[Reflect(-k, width_)];
      row[width_ - 1 + k] = row[Reflect(width_ - 1 + k, width_)];
    }
    ++made_;
  }

  // The rows still to make up to `last` (clamped to the picture), each by
  // make(y, row).
  template <typename Make>
  void MakeTo(int last, Make&& make) {
    last = std::min(last, height_ - 1);
    while (made_ <= last) {
      make(made_, StartRow(made_));
      EndRow();
    }
  }

  int made() const { return made_; }

 private:
  int width_, height_, stride_;
  int made_ = 0;
  std::vector<float> values_;
};

int GreenParity(int y, int mode) { return MosaicColourAt(0, y, mode) == kMosaicGreen ? 0 : 1; }

// The colour of the sites in row y that are not green.
int OwnColour(int y, int mode) {
  return MosaicColourAt(0, y, mode) == kMosaicGreen ? MosaicColourAt(1, y, mode) : MosaicColourAt(0, y, mode);
}

int AcrossColour(int y, int mode) { return kMosaicRed + kMosaicBlue - OwnColour(y, mode); }

class Development {
 public:
  Development(const DevelopRequest& r, const uint8_t* raw, const DemosaicRowKernels& kernels, bool high_quality)
      : r_(r), raw_(raw), kernels_(kernels), high_quality_(high_quality), samples_(r.width, r.height),
        colour_{{r.width, r.height}, {r.width, r.height}, {r.width, r.height}},
        difference_(r.width, r.height), median_{{r.width, r.height}, {r.width, r.height}} {
    BuildSampleTables(r, raw + static_cast<std::size_t>(r.width) * r.height, table_);
  }

  // Finished colour rows (red, green, blue) up to `last`.
  void FinishTo(int last) {
    if (high_quality_) {
      FinishEdgeDirectedTo(last);
    } else {
      GradientCorrectedTo(last);
    }
  }

  const float* Row(int colour, int y) { return colour_[colour].Row(y); }

 private:
  void SamplesTo(int last) {
    samples_.MakeTo(last, [&](int y, float* out) {
      const uint8_t* in = raw_ + static_cast<std::size_t>(y) * r_.width;
      const float* even = table_[MosaicColourAt(0, y, r_.mode)];
      const float* odd = table_[MosaicColourAt(1, y, r_.mode)];
      int x = 0;
      for (; x + 1 < r_.width; x += 2) {
        out[x] = even[in[x]];
        out[x + 1] = odd[in[x + 1]];
      }
      if (x < r_.width) out[x] = even[in[x]];
    });
  }

  void FiveSampleRows(int y, const float* rows[5]) {
    SamplesTo(y + 2);
    for (int k = 0; k < 5; ++k) rows[k] = samples_.Row(y - 2 + k);
  }

  void GradientCorrectedTo(int last) {
    last = std::min(last, r_.height - 1);
    for (int y = colour_[kMosaicGreen].made(); y <= last; ++y) {
      const float* rows[5];
      FiveSampleRows(y, rows);
      // The kernel writes all three colours straight into their rings.
      float* out[3];
      for (int c = 0; c < 3; ++c) out[c] = colour_[c].StartRow(y);
      kernels_.gradient_corrected(rows, r_.width, GreenParity(y, r_.mode), out[kMosaicGreen],
                                  out[OwnColour(y, r_.mode)], out[AcrossColour(y, r_.mode)]);
      for (RowRing& ring : colour_) ring.EndRow();
    }
  }

  void FinishEdgeDirectedTo(int last) {
    last = std::min(last, r_.height - 1);
    for (; finished_ <= last; ++finished_) {
      const int y = finished_;
      MediansTo(y + 1);
      for (int channel : {kMosaicRed, kMosaicBlue}) {
        const float* around[3] = {median_[channel / 2].Row(y - 1), median_[channel / 2].Row(y),
                                  median_[channel / 2].Row(y + 1)};
        const int keep = OwnColour(y, r_.mode) == channel ? 1 - GreenParity(y, r_.mode) : -1;
        float* row = colour_[channel].Row(y);
        // In place: the median rows keep what the colour rows were, and
        // nothing reads the border of a finished row.
        kernels_.median(around, colour_[kMosaicGreen].Row(y), r_.width, keep, row);
      }
    }
  }

  // Edge-directed green and the samples minus green, up to row `last`.
  void GreenTo(int last) {
    colour_[kMosaicGreen].MakeTo(last, [&](int y, float* green) {
      const float* rows[5];
      FiveSampleRows(y, rows);
      kernels_.edge_green(rows, r_.width, GreenParity(y, r_.mode), green);
    });
    difference_.MakeTo(last, [&](int y, float* d) {
      kernels_.difference(samples_.Row(y), colour_[kMosaicGreen].Row(y), r_.width, d);
    });
  }

  // Edge-directed red and blue before the median, and their differences to
  // green, up to row `last`.
  void MediansTo(int last) {
    last = std::min(last, r_.height - 1);
    for (int y = colour_[kMosaicRed].made(); y <= last; ++y) {
      GreenTo(y + 1);
      const float* around[3] = {difference_.Row(y - 1), difference_.Row(y), difference_.Row(y + 1)};
      RowRing& own = colour_[OwnColour(y, r_.mode)];
      RowRing& across = colour_[AcrossColour(y, r_.mode)];
      kernels_.edge_colour(samples_.Row(y), colour_[kMosaicGreen].Row(y), around, r_.width,
                           GreenParity(y, r_.mode), own.StartRow(y), across.StartRow(y));
      own.EndRow();
      across.EndRow();
      for (int channel : {kMosaicRed, kMosaicBlue}) {
        const float* colour = colour_[channel].Row(y);
        const float* green = colour_[kMosaicGreen].Row(y);
        median_[channel / 2].MakeTo(y, [&](int, float* d) { kernels_.difference(colour, green, r_.width, d); });
      }
    }
  }

  const DevelopRequest& r_;
  const uint8_t* raw_;
  const DemosaicRowKernels& kernels_;
  bool high_quality_;
  float table_[3][256];
  RowRing samples_;
  RowRing colour_[3];
  RowRing difference_;
  RowRing median_[2];  // red, blue
  int finished_ = 0;
};

}  // namespace

bool DevelopRawFrame(const DevelopRequest& r, const uint8_t* raw, uint8_t* pixels) {
  const int out_height = DevelopedHeight(r);
  if (out_height == 0 || raw == nullptr || pixels == nullptr) return false;
  const int w = r.width, h = r.height;
  const DevelopSettings settings = SettingsFor(r);
  const DemosaicRowKernels& kernels = RowKernels();

  try {
    Development development(r, raw, kernels, settings.high_quality);
    const bool mirror = r.param11_flag == 1;
    std::vector<float> scratch(3 * static_cast<std::size_t>(w));
    const std::size_t row_bytes = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < out_height; ++y) {
      const RowBlend blend = BlendForRow(y, h, r.restore_height, settings.high_quality);
      development.FinishTo(blend.rows[blend.count - 1]);
      const float* colour[3];
      for (int c = 0; c < 3; ++c) {
        float* own = scratch.data() + static_cast<std::size_t>(c) * w;
        const float* first = development.Row(c, blend.rows[0]);
        if (blend.count == 1 && !mirror) {
          colour[c] = first;
          continue;
        }
        if (blend.count == 1) {
          std::reverse_copy(first, first + w, own);
        } else {
          const float* rows[4] = {};
          for (int k = 0; k < blend.count; ++k) rows[k] = development.Row(c, blend.rows[k]);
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
