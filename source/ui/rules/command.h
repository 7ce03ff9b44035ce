// The commands of the source's windows, with the numbers the windows send
// themselves: a picture button or cell sends its control id, the adjustment
// dialog's controls theirs, and the rest have numbers of their own. Qt-free.
#pragma once

#include "resources/control_ids.h"

enum class Command : int {
  kOk = ControlNumber(AdjustControlId::kOkButton),  // the adjustment dialog's OK, and Enter there
  kCancel = 2,            // Escape, the close box, the close button
  // The adjustment dialog's controls.
  kIncreaseResolution = ControlNumber(AdjustControlId::kIncreaseResolutionBox),
  kHighQuality = ControlNumber(AdjustControlId::kHighQualityRadio),
  kNormalQuality = ControlNumber(AdjustControlId::kNormalQualityRadio),
  kDefault = ControlNumber(AdjustControlId::kDefaultButton),
  // A click on a main window cell: kCellFirst + the cell, for the nine cells.
  kCellFirst = ControlNumber(MainControlId::kCellFirst),
  // The main window's picture buttons.
  kDownload = ControlNumber(MainControlId::kDownloadButton),
  kPreviousPage = ControlNumber(MainControlId::kPreviousPageButton),
  kNextPage = ControlNumber(MainControlId::kNextPageButton),
  kTransfer = ControlNumber(MainControlId::kTransferButton),
  kClose = ControlNumber(MainControlId::kCloseButton),
  kSelectAllOrNone = ControlNumber(MainControlId::kSelectAllButton),
  kEditImage = ControlNumber(MainControlId::kEditImageButton),
  kSave = ControlNumber(MainControlId::kSaveButton),
  // What the main window sends itself.
  kRedrawPage = 150,
  kViewPicture = 151,  // with the right-clicked control's id
  kSelectAll = 501,
  kSelectNone = 502,
};

// The command a click on control `control_id` gives.
constexpr Command ControlCommand(int control_id) { return static_cast<Command>(control_id); }
constexpr Command CellCommand(int cell) { return static_cast<Command>(ControlNumber(CellControl(cell))); }
constexpr bool IsCellCommand(Command command) { return IsCellId(static_cast<int>(command)); }
// The cell of a cell command.
constexpr int CommandCell(Command command) { return CellIndex(static_cast<int>(command)); }
