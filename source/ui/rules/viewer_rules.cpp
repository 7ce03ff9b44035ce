/*
 * Zoom and picture rules for the quick viewer. A step index into kZoomPercent moves one place at a
 * time, and the window's size and title follow from it. A packed bitmap block is turned into
 * top-down screen rows at that size. The item rules check the table before decoding and upscale
 * photos only.
 */
#include "ui/rules/viewer_rules.h"

#include <cstdio>
#include <cstring>

#include "camera/decoding.h"
#include "camera/picture_table.h"
#include "camera/pixel_scaling.h"
#include "platform/beep.h"

namespace {

bool IsStep(int step) { return step >= 0 && step < kZoomSteps; }

}  // namespace

bool ZoomOut(ViewerZoom& zoom) {
  if (zoom.step <= 0) return false;
  --zoom.step;
  return true;
}

bool ZoomIn(ViewerZoom& zoom) {
  if (zoom.step >= kZoomSteps - 1) return false;
  ++zoom.step;
  return true;
}

void ResetZoom(ViewerZoom& zoom) { zoom.step = kZoomStepActual; }

// A bad step reads as 100 percent instead of indexing past the table.
int ZoomPercent(int step) { return IsStep(step) ? kZoomPercent[step] : 100; }

ShownSize ZoomedSize(int width, int height, int step) {
  if (width <= 0 || height <= 0) return {0, 0};
  const int64_t z = ZoomPercent(step);
  // Computed in 64 bits so the product cannot overflow; with a percent of 200, width 640 gives
  // 1280.
  const int64_t w = width * z / 100;
  const int64_t h = height * z / 100;
  // A result beyond int range gives an empty size, which ZoomedPicture treats as nothing to draw.
  if (w > INT32_MAX || h > INT32_MAX) return {0, 0};
  return {static_cast<int>(w), static_cast<int>(h)};
}

std::string ViewerTitle(int step) {
  char title[40];
  std::snprintf(title, sizeof title, "Image Quick Viewer [%d%%]", ZoomPercent(step));
  return title;
}

ScreenPicture ZoomedPicture(const void* bitmap, std::size_t block_size, int step) {
  ScreenPicture out;
  const BitmapRows rows = ReadBitmapBytes(static_cast<const uint8_t*>(bitmap), block_size, BitmapReader::kOurs);
  if (!rows) return out;
  const int width = rows.width;
  const int height = rows.height;
  const ShownSize shown = ZoomedSize(width, height, step);
  if (shown.width <= 0 || shown.height <= 0) return out;

  const auto* source = static_cast<const uint8_t*>(bitmap) + kBitmapHeaderSize;
  const std::size_t row = static_cast<std::size_t>(shown.width) * 3;
  std::vector<uint8_t> scaled;
  // Only a changed size is scaled; otherwise the block's own rows are copied.
  if (shown.width != width || shown.height != height) {
    scaled.resize(row * static_cast<std::size_t>(shown.height));
    ScalePixels(source, width, height, scaled.data(), shown.width, shown.height);
    source = scaled.data();
  }
  out.width = shown.width;
  out.height = shown.height;
  // Each screen row is padded to a multiple of 4 bytes, e.g. width 5 gives 15 bytes and a stride
  // of 16.
  out.stride = static_cast<int>((row + 3) / 4 * 4);
  out.rows.assign(static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(out.height), 0);
  // Bottom-up in the bitmap, top first on the screen.
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.stride),
                source + static_cast<std::size_t>(out.height - 1 - y) * row, row);
  }
  return out;
}

bool ZoomByClick(ViewerZoom& zoom, bool left_button) {
  // The left button zooms out and the right zooms in; at either end the click beeps and returns
  // false, so the picture is not shown again.
  if (left_button ? ZoomOut(zoom) : ZoomIn(zoom)) return true;
  Beep();
  return false;
}

bool ViewableItem(int item) {
  // Both the range check and the record lookup must pass.
  return item >= 0 && item < picture_table.item_count && FindItem(item, nullptr) >= 0;
}

void* ViewerPicture(int item) {
  if (!ViewableItem(item)) return nullptr;
  const int record = FindItem(item, nullptr);
  void* picture = DecodeItem(item);
  // Only photos are upscaled; other kinds are returned as decoded.
  if (picture != nullptr && picture_table.records[record].kind == kPicturePhoto) picture = UpscalePicture(picture);
  return picture;
}
