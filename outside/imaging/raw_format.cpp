/*
 * Builds a raw frame that development reads back: one byte per mosaic site, row by row, then a
 * four-byte trailer holding red gain, blue gain, frame number and a check byte. Each display RGB
 * byte is made linear through a table built once, divided by its colour's gain, and companded
 * against the black level. Half-height frames average two scene rows. Narrow frames finally
 * exchange rows within each group of four.
 */
#include "raw_format.h"

#include <algorithm>
#include <array>
#include <utility>

#include "abi/kx3300_ip.h"
#include "sensor_model.h"

namespace {

// A gain of zero or less means unity. Gains above 255 are held at 255.
uint8_t GainByte(int gain) { return gain <= 0 ? kUnityGain : static_cast<uint8_t>(std::min(gain, 255)); }

const std::array<double, 256>& DisplayToLinearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = DisplayToLinear(i / 255.0);
    return t;
  }();
  return table;
}

}  // namespace

std::size_t RawFrameBytes(const RawFrameParams& p) {
  if (p.width <= 0 || p.height <= 0) return 0;
  return static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) + kTrailerBytes;
}

int RawPictureHeight(const RawFrameParams& p) {
  const bool half_height = static_cast<int64_t>(p.width) > 2 * static_cast<int64_t>(p.height);
  return half_height && p.height <= KX3300_IP_MAX_SIDE ? 2 * p.height : p.height;
}

void ExchangeMosaicRows(uint8_t* mosaic, int width, int height) {
  if (mosaic == nullptr || width <= 0) return;
  const std::size_t w = static_cast<std::size_t>(width);
  // Rows 1 and 2 of each group of four trade places. With height 6 only rows 1 and 2 move, since 4
  // + 2 < 6 fails.
  for (int y = 0; y + 2 < height; y += 4) {
    std::swap_ranges(mosaic + (y + 1) * w, mosaic + (y + 2) * w, mosaic + (y + 2) * w);
  }
}

std::vector<uint8_t> EncodeRawFrame(const uint8_t* rgb, const RawFrameParams& p) {
  // Oversized sides give an empty frame. A side of zero or less does too, through RawFrameBytes
  // returning 0.
  if (p.width > KX3300_IP_MAX_SIDE || p.height > KX3300_IP_MAX_SIDE) return {};
  std::vector<uint8_t> frame(RawFrameBytes(p));
  if (frame.empty()) return frame;
  const std::size_t w = static_cast<std::size_t>(p.width);
  const int black = BlackLevel(p.param20);
  const uint8_t red_gain = GainByte(p.red_gain);
  const uint8_t blue_gain = GainByte(p.blue_gain);
  const double inverse_gain[3] = {static_cast<double>(kUnityGain) / red_gain, 1.0,
                                  static_cast<double>(kUnityGain) / blue_gain};

  if (rgb == nullptr) {
    // Without a picture every site holds the black level, and the trailer is still written.
    std::fill(frame.begin(), frame.end() - kTrailerBytes, static_cast<uint8_t>(black));
  } else {
    const auto& to_linear = DisplayToLinearTable();
    const bool binned = RawPictureHeight(p) != p.height;
    for (int y = 0; y < p.height; ++y) {
      // A half-height picture bins scene rows 2y and 2y+1 in the charge domain.
      const int first_row = binned ? 2 * y : y;
      const uint8_t* row0 = rgb + static_cast<std::size_t>(first_row) * w * 3;
      // Unbinned, row1 is row0, so the average is the sample itself.
      const uint8_t* row1 = binned ? row0 + w * 3 : row0;
      uint8_t* out = frame.data() + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < p.width; ++x) {
        const int colour = MosaicColourAt(x, y, p.mode);
        // With param11_flag 1 columns are read mirrored, as DevelopRawFrame reverses each row.
        const std::size_t column = static_cast<std::size_t>(p.param11_flag == 1 ? p.width - 1 - x : x);
        const double light = 0.5 * (to_linear[row0[column * 3 + colour]] + to_linear[row1[column * 3 + colour]]);
        // Dividing by the gain lets development's multiplication by the trailer gain restore the
        // light.
        out[x] = CompandSample(light * inverse_gain[colour], black);
      }
    }
  }

  uint8_t* trailer = frame.data() + w * static_cast<std::size_t>(p.height);
  const uint8_t frame_number = static_cast<uint8_t>(p.frame_number & 0xFF);
  trailer[0] = red_gain;
  trailer[1] = blue_gain;
  trailer[2] = frame_number;
  // The matching check byte makes FrameGains accept these gains.
  trailer[3] = TrailerCheck(red_gain, blue_gain, frame_number);

  // Runs after the trailer is written. It only touches the height mosaic rows.
  if (p.width < 352) ExchangeMosaicRows(frame.data(), p.width, p.height);
  return frame;
}
