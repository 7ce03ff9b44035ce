// The main window's control and command numbers. Controls 110..131 are the
// dialog template's; commands are what the window sends or posts to itself.
// Qt-free.
#pragma once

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

// Commands beyond the controls' own.
constexpr int CMD_CANCEL = 2;
constexpr int CMD_REDRAW_PAGE = 150;
constexpr int CMD_VIEW_PICTURE = 151;
constexpr int CMD_SELECT_ALL = 501;
constexpr int CMD_SELECT_NONE = 502;

constexpr bool IsCellId(int id) { return id >= kCellFirstId && id < kCellFirstId + kCellCount; }
constexpr bool IsPictureButtonId(int id) {
  return id >= kFirstPictureButtonId && id < kFirstPictureButtonId + kPictureButtonCount;
}
