// What a shell of the main window (the Qt window on Linux, the Win32 window
// on Windows) supplies to the window's commands: drawing and its toolkit's
// objects, nothing that decides. Everything between the click and the drawing
// is MainWindowCommands'. Qt-free.
#pragma once

#include "platform/window_ref.h"
#include "ui/rules/browse_rules.h"

class MainWindowShell {
 public:
  virtual ~MainWindowShell() = default;
  // The window as the lower layers hold it: the owner of messages and dialogs.
  virtual WindowRef Handle() = 0;
  // Shows `state`: the buttons' and cells' enabling and the two counters.
  virtual void ShowBrowseState(const BrowseState& state) = 0;
  // Draws the nine cells again (their pictures from the commands' thumbnail
  // cache), later; one cell at once.
  virtual void RedrawCells() = 0;
  virtual void RedrawCellNow(int cell) = 0;
  // The image adjustment dialog, modal, owned by the window.
  virtual void RunAdjustmentDialog() = 0;
  // Shows item `item` (a photo or a clip's first frame) in the quick viewer.
  virtual void ViewItem(int item) = 0;
  // The wait cursor over the window, on while a clip file is written.
  virtual void ShowWaitCursor(bool on) = 0;
  // The host's release, now that no command runs any more: the shell lets go
  // of its toolkit objects and what the window's start made (the store, the
  // imaging library), and goes if it was destroyed meanwhile.
  virtual void ReleaseNow() = 0;
};
