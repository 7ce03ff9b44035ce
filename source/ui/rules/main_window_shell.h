// What a shell of the main window (the Qt window on Linux, the Win32 window
// on Windows) supplies to the window's commands: drawing and its toolkit's
// objects, nothing that decides. Everything between the click and the drawing
// is MainWindowCommands'. Qt-free.
#pragma once

#include <array>
#include <string>

#include "platform/window_ref.h"
#include "ui/rules/browse_rules.h"

// The order a shell takes its hover tracking off the main window's controls
// at the release: buttons 127 down to 121, the cells 118 down to 110, then
// 120.
constexpr std::array<MainControlId, kPictureButtonCount + kCellCount> ReleaseUntrackOrder() {
  std::array<MainControlId, kPictureButtonCount + kCellCount> order{};
  std::size_t at = 0;
  for (int index = kPictureButtonCount - 1; index > 0; --index) order[at++] = PictureButtonControl(index);
  for (int cell = kCellCount - 1; cell >= 0; --cell) order[at++] = CellControl(cell);
  order[at] = MainControlId::kDownloadButton;
  return order;
}

class MainWindowShell {
 public:
  virtual ~MainWindowShell() = default;
  // The window as the lower layers hold it: the owner of messages and dialogs.
  virtual WindowRef Handle() = 0;
  // One control's enabling: a picture button (120..127) or a cell (110..118).
  virtual void EnableControl(MainControlId id, bool enabled) = 0;
  // A counter's text: the page counter (129) or the selection counter (131).
  virtual void ShowCounter(MainControlId id, const std::string& text) = 0;
  // Draws the nine cells again (their pictures from the commands' thumbnail
  // cache), later; one cell at once.
  virtual void RedrawCells() = 0;
  virtual void RedrawCellNow(int cell) = 0;
  // The image adjustment dialog, modal, owned by the window.
  virtual void RunAdjustmentDialog() = 0;
  // Shows item `item` (a photo or a clip's first frame) in the quick viewer.
  virtual void ViewItem(int item) = 0;
  // The host's release, now that no command runs any more: the shell lets go
  // of its toolkit objects and what the window's start made (the store, the
  // imaging library), and goes if it was destroyed meanwhile.
  virtual void ReleaseNow() = 0;
};
