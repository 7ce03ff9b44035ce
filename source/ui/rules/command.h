// The commands of the source's windows, with the numbers the windows send
// themselves: a picture button or cell sends its control id, the adjustment
// dialog's controls theirs, and the rest have numbers of their own. Qt-free.
#pragma once

#include "resources/control_ids.h"

enum class Command : int {
  kOk = kAdjustOkButton,  // the adjustment dialog's OK, and Enter there
  kCancel = 2,            // Escape, the close box, the close button
  // The adjustment dialog's controls.
  kIncreaseResolution = kIncreaseResolutionBox,
  kHighQuality = kHighQualityRadio,
  kNormalQuality = kNormalQualityRadio,
  kDefault = kDefaultButton,
  // A click on a main window cell: kCellFirst + the cell, for the nine cells.
  kCellFirst = kCellFirstId,
  // The main window's picture buttons.
  kDownload = kDownloadButtonId,
  kPreviousPage = kPreviousPageButtonId,
  kNextPage = kNextPageButtonId,
  kTransfer = kTransferButtonId,
  kClose = kCloseButtonId,
  kSelectAllOrNone = kSelectAllButtonId,
  kEditImage = kEditImageButtonId,
  kSave = kSaveButtonId,
  // What the main window sends itself.
  kRedrawPage = 150,
  kViewPicture = 151,  // with the right-clicked control's id
  kSelectAll = 501,
  kSelectNone = 502,
};

// The command a click on control `control_id` gives.
constexpr Command ControlCommand(int control_id) { return static_cast<Command>(control_id); }
constexpr Command CellCommand(int cell) { return static_cast<Command>(kCellFirstId + cell); }
constexpr bool IsCellCommand(Command command) { return IsCellId(static_cast<int>(command)); }
// The cell of a cell command.
constexpr int CommandCell(Command command) { return static_cast<int>(command) - kCellFirstId; }
