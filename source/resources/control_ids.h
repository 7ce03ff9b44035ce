// The ids of the controls of the dialog templates (resources/dialog_templates.h),
// with the templates' own numbers. Each template numbers its controls on its
// own, as dialogs do, so ids repeat between templates but never within one;
// a type per template keeps one template's id from standing for another's.
// Qt-free.
#pragma once

// Template 101, the main window: nine cells, eight picture buttons, four labels.
enum class MainControlId : int {
  kCellFirst = 110,  // cells 110..118, "Picture0".."Picture8"
  kDownloadButton = 120,
  kPreviousPageButton = 121,
  kNextPageButton = 122,
  kTransferButton = 123,
  kCloseButton = 124,
  kSelectAllButton = 125,
  kEditImageButton = 126,
  kSaveButton = 127,
  kPagesLabel = 128,
  kPageCounter = 129,
  kSelectedLabel = 130,
  kSelectionCounter = 131,
};

constexpr int kCellCount = 9;
constexpr int kPictureButtonCount = 8;  // 120..127

// Template 103, the image adjustment dialog.
enum class AdjustControlId : int {
  kOkButton = 1,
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
enum class ProgressControlId : int {
  kText = 101,     // "Please wait...", centred
  kCounter = 102,  // "done/total"
  kBar = 204,
  kIcon = 404,
};

// The number a control is known by in its template, and to a toolkit (a
// dialog item id, an object name): the one way from an id to an int.
constexpr int ControlNumber(MainControlId id) { return static_cast<int>(id); }
constexpr int ControlNumber(AdjustControlId id) { return static_cast<int>(id); }
constexpr int ControlNumber(ProgressControlId id) { return static_cast<int>(id); }

// Cell `cell` (0..8) and picture button `index` (0..7) of the main window.
constexpr MainControlId CellControl(int cell) {
  return static_cast<MainControlId>(ControlNumber(MainControlId::kCellFirst) + cell);
}
constexpr MainControlId PictureButtonControl(int index) {
  return static_cast<MainControlId>(ControlNumber(MainControlId::kDownloadButton) + index);
}

// What a number a toolkit hands back (the control clicked, drawn or asked
// about) is in the main window: a cell, a picture button, and which.
constexpr bool IsCellId(int number) {
  return number >= ControlNumber(MainControlId::kCellFirst) &&
         number < ControlNumber(MainControlId::kCellFirst) + kCellCount;
}
constexpr bool IsPictureButtonId(int number) {
  return number >= ControlNumber(MainControlId::kDownloadButton) &&
         number < ControlNumber(MainControlId::kDownloadButton) + kPictureButtonCount;
}
constexpr int CellIndex(int number) { return number - ControlNumber(MainControlId::kCellFirst); }
constexpr int PictureButtonIndex(int number) { return number - ControlNumber(MainControlId::kDownloadButton); }
