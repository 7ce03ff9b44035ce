/*
 * Turns a request's adjustments into development settings, builds one lookup table per colour that
 * maps each 8-bit raw sample to a display value, and chooses which stored rows, with what weights,
 * make each output row. Every adjustment passes through Adjustment, so a NaN becomes 1.0 and any
 * other value is held to 0..4. BlendForRow gives one row when no height is restored, two with
 * linear weights, or four with Catmull-Rom weights.
 */
#include "develop_steps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "sensor_model.h"

namespace {

constexpr double kHighQuality = 1.125;

double Adjustment(double value, double low, double high) {
  // NaN falls through clamp's comparisons, so it is replaced by the neutral factor first.
  if (std::isnan(value)) return 1.0;
  return std::clamp(value, low, high);
}

// The white balance the frame carries, or none when its trailer does not check.
std::array<double, 3> FrameGains(const uint8_t* trailer) {
  // A check byte that does not match means the gain bytes cannot be trusted as gains, so no white
  // balance is applied.
  if (TrailerCheck(trailer[0], trailer[1], trailer[2]) != trailer[3]) return {1.0, 1.0, 1.0};
  // A zero gain byte counts as unity. Gain is byte / kUnityGain, and green is always 1.
  auto gain = [](uint8_t g) { return (g == 0 ? kUnityGain : g) / static_cast<double>(kUnityGain); };
  return {gain(trailer[0]), 1.0, gain(trailer[1])};
}

}  // namespace

DevelopSettings SettingsFor(const DevelopRequest& r) {
  DevelopSettings s;
  s.contrast = static_cast<float>(Adjustment(r.contrast, 0.0, 4.0));
  // The comparison is strict, so quality must exceed 1.125. A NaN quality becomes 1.0 and gives
  // the fast path.
  s.high_quality = Adjustment(r.quality, 0.0, 4.0) > kHighQuality;
  return s;
}

void BuildSampleTables(const DevelopRequest& r, const uint8_t* trailer, float table[3][256]) {
  const double brightness = Adjustment(r.brightness, 0.0, 4.0);
  const int black = BlackLevel(r.param20);
  const std::array<double, 3> gains = FrameGains(trailer);
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) {
      // Expansion, gain, brightness and the display curve all fold into one entry, so developing a
      // sample is a single lookup.
      table[c][v] = static_cast<float>(LinearToDisplay(ExpandSample(v, black) * gains[c] * brightness));
    }
  }
}

RowBlend BlendForRow(int y, int stored_height, bool restore, bool cubic) {
  RowBlend b{};
  if (!restore) {
    b.rows[0] = y;
    b.weights[0] = 1.0f;
    b.count = 1;
    return b;
  }
  // Output row y covers half of stored row y / 2, whose centre lies between
  // output rows 2k and 2k + 1.
  const double s = y / 2.0 - 0.25;
  const int i0 = static_cast<int>(std::floor(s));
  const double t = s - i0;
  auto clamp_row = [&](int r) { return std::clamp(r, 0, stored_height - 1); };
  if (!cubic) {
    b.rows[0] = clamp_row(i0);
    b.rows[1] = clamp_row(i0 + 1);
    b.weights[0] = static_cast<float>(1 - t);
    b.weights[1] = static_cast<float>(t);
    b.count = 2;
    return b;
  }
  const double t2 = t * t, t3 = t2 * t;
  // The four weights sum to 1. At t = 0 they are 0, 1, 0, 0, which picks row i0 exactly.
  const double w[4] = {(-t3 + 2 * t2 - t) / 2, (3 * t3 - 5 * t2 + 2) / 2, (-3 * t3 + 4 * t2 + t) / 2,
                       (t3 - t2) / 2};
  for (int k = 0; k < 4; ++k) {
    b.rows[k] = clamp_row(i0 - 1 + k);
    b.weights[k] = static_cast<float>(w[k]);
  }
  b.count = 4;
  return b;
}
