// The ids of the controls of the dialog templates (resources/dialog_templates.h),
// with the templates' own numbers. Each template numbers its controls on its
// own, as dialogs do, so ids repeat between templates but never within one.
// Qt-free.
#pragma once

// Template 101, the main window: nine cells, eight picture buttons, four labels.
enum MainControlId : int {
  kCellFirstId = 110,  // cells 110..118, "Picture0".."Picture8"
  kDownloadButtonId = 120,
  kPreviousPageButtonId = 121,
  kNextPageButtonId = 122,
  kTransferButtonId = 123,
  kCloseButtonId = 124,
  kSelectAllButtonId = 125,
  kEditImageButtonId = 126,
  kSaveButtonId = 127,
  kPagesLabelId = 128,
  kPageCounterId = 129,
  kSelectedLabelId = 130,
  kSelectionCounterId = 131,
};

constexpr int kCellCount = 9;
constexpr int kPictureButtonCount = 8;  // 120..127
constexpr int kFirstPictureButtonId = kDownloadButtonId;

constexpr bool IsCellId(int id) { return id >= kCellFirstId && id < kCellFirstId + kCellCount; }
constexpr bool IsPictureButtonId(int id) {
  return id >= kFirstPictureButtonId && id < kFirstPictureButtonId + kPictureButtonCount;
}

// Template 103, the image adjustment dialog.
enum AdjustControlId : int {
  kAdjustOkButton = 1,
  kBrightnessSlider = 101,
  kBrightnessValue = 102,
  kContrastSlider = 103,
  kContrastValue = 104,
  kIncreaseResolutionBox = 105,
  kHighQualityRadio = 106,
  kNormalQualityRadio = 107,
  kDefaultButton = 108,
};

// Template 104, the progress dialog.
enum ProgressControlId : int {
  kProgressTextId = 101,  // "Please wait...", centred
  kProgressCounterId = 102,  // "done/total"
  kProgressBarId = 204,
  kProgressIconId = 404,
};
