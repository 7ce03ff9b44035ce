/*
 * Rules of the adjustment dialog over an ImageAdjustments value and the dialog's open-time state.
 * A refresh reads the resolution offer and copies the applied flag into the pending check mark.
 * Sliders and quality commands write the adjustments at once, and the check mark reaches them only
 * through OK. The wrappers at the end apply the same rules to the process's image_adjustments.
 */
#include "ui/rules/adjustment_rules.h"

#include "camera/settings.h"

void RefreshAdjustmentDialog(AdjustmentDialogState& dialog, const ImageAdjustments& values, uint32_t offered) {
  dialog.offered = offered;
  // The check box starts from the applied flag, so marks from before a refresh are dropped.
  dialog.pending_resolution = values.increase_resolution;
}

void RefreshAdjustmentDialog(AdjustmentDialogState& dialog, const ImageAdjustments& values) {
  RefreshAdjustmentDialog(dialog, values, ReadSettingNumber(kOfferResolutionSetting));
}

AdjustmentControls AdjustmentControlsOf(const AdjustmentDialogState& dialog, const ImageAdjustments& values) {
  // The box counts as marked only while it is shown. Quality maps to the radio buttons by
  // threshold: 125 is at or above 112 and shows high, and 100 shows normal.
  return {values.brightness, values.contrast, dialog.offered != 0, dialog.offered != 0 && dialog.pending_resolution,
          values.quality >= kQualityHighFrom};
}

std::array<SliderShown, 2> SlidersShown(const AdjustmentControls& shown) {
  return {{{AdjustControlId::kBrightnessSlider, AdjustControlId::kBrightnessValue, shown.brightness},
           {AdjustControlId::kContrastSlider, AdjustControlId::kContrastValue, shown.contrast}}};
}

void MoveAdjustmentSlider(ImageAdjustments& values, int slider_id, int position) {
  // Clamped to 0..200: -5 becomes 0 and 250 becomes 200.
  const int limited = position < kAdjustmentMinimum   ? kAdjustmentMinimum
                      : position > kAdjustmentMaximum ? kAdjustmentMaximum
                                                      : position;
  if (slider_id == ControlNumber(AdjustControlId::kBrightnessSlider)) values.brightness = limited;
  if (slider_id == ControlNumber(AdjustControlId::kContrastSlider)) values.contrast = limited;
}

AdjustmentAfter AdjustmentCommand(ImageAdjustments& values, AdjustmentDialogState& dialog, Command command) {
  switch (command) {
    case Command::kIncreaseResolution:
      // Only the pending mark flips; the applied flag changes at OK.
      dialog.pending_resolution = !dialog.pending_resolution;
      return AdjustmentAfter::kStay;
    case Command::kHighQuality:
      values.quality = kQualityHigh;
      return AdjustmentAfter::kStay;
    case Command::kNormalQuality:
      values.quality = kQualityNormal;
      return AdjustmentAfter::kStay;
    case Command::kDefault: {
      // A default-constructed value supplies the defaults; increase_resolution is not touched.
      const ImageAdjustments defaults;
      values.brightness = defaults.brightness;
      values.contrast = defaults.contrast;
      values.quality = defaults.quality;
      return AdjustmentAfter::kRefresh;
    }
    case Command::kOk:
      // Without the offer the pending mark is ignored, so OK cannot switch on a hidden option.
      if (dialog.offered != 0) values.increase_resolution = dialog.pending_resolution;
      return AdjustmentAfter::kClose;
    case Command::kCancel:
      return AdjustmentAfter::kClose;
    default:
      return AdjustmentAfter::kStay;
  }
}

AdjustmentControls RefreshAdjustments(AdjustmentDialogState& dialog) {
  // Reads the offer setting again before building the controls.
  RefreshAdjustmentDialog(dialog, image_adjustments);
  return AdjustmentControlsOf(dialog, image_adjustments);
}

AdjustmentControls MoveAdjustment(AdjustmentDialogState& dialog, int slider_id, int position) {
  MoveAdjustmentSlider(image_adjustments, slider_id, position);
  return AdjustmentControlsOf(dialog, image_adjustments);
}

AdjustmentAfter RunAdjustmentCommand(AdjustmentDialogState& dialog, Command command) {
  return AdjustmentCommand(image_adjustments, dialog, command);
}

int StripFrameLeft(int strip_width, bool pressed, bool disabled, bool hovered) {
  // For a 90-pixel strip, pressed starts at 60, hovered at 30 and normal at 0.
  if (pressed) return 2 * strip_width / 3;
  if (disabled) return -1;
  if (hovered) return strip_width / 3;
  return 0;
}
