// The commands behind the main window's buttons and cells, between the click
// and the drawing: download -> table -> page state, page turns, selection,
// transfer start, the save, the viewer and the adjustment dialog, and the
// release the host may ask for while one of them runs. A window shell (Qt or
// Win32) owns one by value, forwards its input here and draws what
// MainWindowShell is told. Qt-free.
#pragma once

#include <optional>

#include "platform/wait_cursor.h"
#include "ui/rules/browse_rules.h"
#include "ui/rules/command.h"
#include "ui/rules/command_runs.h"
#include "ui/rules/download_command.h"
#include "ui/rules/main_window_shell.h"
#include "ui/rules/save_command.h"
#include "ui/rules/thumbnail_cache.h"

class MainWindowCommands final : private SaveWindow {
 public:
  MainWindowCommands(MainWindowShell& shell, bool launcher_mode);
  MainWindowCommands(const MainWindowCommands&) = delete;
  MainWindowCommands& operator=(const MainWindowCommands&) = delete;

  // Runs a command now (a click, a key, or what the window sends itself);
  // `control` is the right-clicked control's id for Command::kViewPicture.
  // Ignored once the window is released.
  void Send(Command command, int control = 0);

  // MSG_DISABLEDS: the shell's ReleaseNow runs at once when no command runs,
  // otherwise once the outermost command has unwound (a running download
  // stops at its next picture). Once only.
  void Release();
  bool Released() const { return released_; }
  // True while a release waits for a command to unwind.
  bool Unwinding() const { return runs_.ReleasePending(); }
  // Asked by the download between pictures.
  bool KeepDownloading() const { return runs_.KeepGoing(); }

  const BrowseState& browse() const { return browse_; }
  // The page's thumbnails, made on a cell's first paint.
  ThumbnailCache& thumbnails() { return thumbnails_; }

  // Shows the browse state as it is: the buttons' enabling (120..127), the
  // cells' (110..118), then the page and selection counters. The shell's
  // start shows it once; every command that changes it shows it again.
  void ShowState();

  // What cell `cell` paints, back to front: a fill (kEmptyCellFill, or the
  // controls' pattern behind a picture), the thumbnail block at the cell's
  // origin clipped to the cell (read with ReadThumbnail), the clip marker at
  // (1, 1), and a frame kCellFrameWidth wide. The thumbnail is made on the
  // cell's first paint, and never once the window is released.
  struct CellPaint {
    bool empty = true;
    const void* thumbnail = nullptr;
    bool clip_marker = false;
    Rgb frame = kUnselectedFrame;
  };
  CellPaint PaintOfCell(int cell);

 private:
  void Run(Command command, int control);
  void ReleaseNow();
  void Cancel();
  void Download();
  void Transfer();
  void Save();
  void TurnPage(PageTurn turn);
  void Toggle(int cell);
  void SelectEvery(bool selected);
  void RedrawPage();
  void ViewPicture(int control);
  void Show() { ShowState(); }

  // SaveWindow
  WindowRef DialogOwner() override { return shell_.Handle(); }
  void EnableButton(MainControlId id, bool enabled) override;
  bool LauncherMode() override { return browse_.launcher_mode; }
  void ShowWaitCursor(bool on) override;

  MainWindowShell& shell_;
  BrowseState browse_;
  CommandRuns runs_;
  DownloadCommand download_;
  ThumbnailCache thumbnails_;
  std::optional<BusyCursor> wait_cursor_;  // over every window while a clip file is written
  bool released_ = false;
};
