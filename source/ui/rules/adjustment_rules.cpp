#include "ui/rules/adjustment_rules.h"

void RefreshAdjustmentDialog(AdjustmentDialogState& dialog, const ImageAdjustments& values, uint32_t offered) {
  dialog.offered = offered;
  dialog.pending_resolution = values.increase_resolution;
}

AdjustmentControls AdjustmentControlsOf(const AdjustmentDialogState& dialog, const ImageAdjustments& values) {
  return {values.brightness, values.contrast, dialog.offered != 0, dialog.offered != 0 && dialog.pending_resolution,
          values.quality >= kQualityHighFrom};
}

void MoveAdjustmentSlider(ImageAdjustments& values, int slider_id, int position) {
  const int limited = position < kAdjustmentMinimum   ? kAdjustmentMinimum
                      : position > kAdjustmentMaximum ? kAdjustmentMaximum
                                                      : position;
  if (slider_id == kBrightnessSlider) values.brightness = limited;
  if (slider_id == kContrastSlider) values.contrast = limited;
}

AdjustmentAfter AdjustmentCommand(ImageAdjustments& values, AdjustmentDialogState& dialog, int command) {
  switch (command) {
    case kIncreaseResolutionBox:
      dialog.pending_resolution = !dialog.pending_resolution;
      return AdjustmentAfter::kStay;
    case kHighQualityRadio:
      values.quality = kQualityHigh;
      return AdjustmentAfter::kStay;
    case kNormalQualityRadio:
      values.quality = kQualityNormal;
      return AdjustmentAfter::kStay;
    case kDefaultButton: {
      const ImageAdjustments defaults;
      values.brightness = defaults.brightness;
      values.contrast = defaults.contrast;
      values.quality = defaults.quality;
      return AdjustmentAfter::kRefresh;
    }
    case kOkCommand:
      if (dialog.offered != 0) values.increase_resolution = dialog.pending_resolution;
      return AdjustmentAfter::kClose;
    case kCancelCommand:
      return AdjustmentAfter::kClose;
    default:
      return AdjustmentAfter::kStay;
  }
}

int StripFrameLeft(int strip_width, bool pressed, bool disabled, bool hovered) {
  if (pressed) return 2 * strip_width / 3;
  if (disabled) return -1;
  if (hovered) return strip_width / 3;
  return 0;
}
