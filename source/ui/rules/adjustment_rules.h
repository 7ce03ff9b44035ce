// What the image adjustment dialog does with its controls, without the
// controls: brightness and contrast take effect as the sliders move, the
// quality mode as a radio button is chosen, and the resolution increase only
// through OK, and only where the installation offers it. Qt-free.
#pragma once

#include <array>
#include <cstdint>

#include "camera/decoding.h"
#include "resources/control_ids.h"
#include "ui/rules/command.h"

constexpr int kAdjustmentMinimum = 0;
constexpr int kAdjustmentMaximum = 200;
constexpr int kQualityHigh = 125;
constexpr int kQualityNormal = 100;
// Any quality from here up counts as the high-quality mode.
constexpr int kQualityHighFrom = 112;

// The registry value that offers the resolution increase.
constexpr char kOfferResolutionSetting[] = "PH_ZOOM4X";

// What lives only while the dialog is open.
struct AdjustmentDialogState {
  uint32_t offered = 0;             // the setting at the last refresh; non-zero shows the check box
  bool pending_resolution = false;  // the check box's mark, applied by OK
};

// What the controls show.
struct AdjustmentControls {
  int brightness;
  int contrast;
  bool check_box_shown;
  bool check_box_marked;
  bool high_quality;  // 106 marked; otherwise 107
};

// A slider, the label beside it that shows its value, and that value.
struct SliderShown {
  AdjustControlId slider;
  AdjustControlId label;
  int value;
};
std::array<SliderShown, 2> SlidersShown(const AdjustmentControls& shown);

// At opening and after Default: the setting is read again, the check box
// shows the applied flag again.
void RefreshAdjustmentDialog(AdjustmentDialogState& dialog, const ImageAdjustments& values, uint32_t offered);
// The same with the offer as the installation's settings make it now.
void RefreshAdjustmentDialog(AdjustmentDialogState& dialog, const ImageAdjustments& values);

AdjustmentControls AdjustmentControlsOf(const AdjustmentDialogState& dialog, const ImageAdjustments& values);

// Slider 101 or 103 moved to `position` (limited to 0..200): effective at once.
// Other ids change nothing.
void MoveAdjustmentSlider(ImageAdjustments& values, int slider_id, int position);

enum class AdjustmentAfter {
  kStay,     // the controls already show the change
  kRefresh,  // refresh the dialog (Default)
  kClose,    // end the dialog (OK, cancel)
};

// A command of the dialog (its controls' 105..108, OK, cancel); the others stay.
AdjustmentAfter AdjustmentCommand(ImageAdjustments& values, AdjustmentDialogState& dialog, Command command);

// The dialog's rules over the process's adjustments (image_adjustments), the
// only way either dialog changes them: opening and Default refresh, a slider
// moves, a command runs. Each gives what the controls show, or what follows.
AdjustmentControls RefreshAdjustments(AdjustmentDialogState& dialog);
AdjustmentControls MoveAdjustment(AdjustmentDialogState& dialog, int slider_id, int position);
AdjustmentAfter RunAdjustmentCommand(AdjustmentDialogState& dialog, Command command);

// Left edge, within a three-frame strip `strip_width` pixels wide, of the
// frame a strip button shows: pressed, then disabled (-1: draw nothing), then
// hovered, then normal.
int StripFrameLeft(int strip_width, bool pressed, bool disabled, bool hovered);
