/*
 * Turns each command into changes of the browse state, the thumbnail cache and the shell's
 * drawing. Send is the only entry point: it counts nested runs through CommandRuns, so a release
 * the host asks for in the middle of a command waits until the outermost run unwinds. ReleaseNow
 * then drops the wait cursor and the thumbnails and hands over to the shell. Download, transfer
 * and save sit between BeginLong and EndLong, and each checks ReleasePending afterwards so that
 * nothing touches the window once a release waits. A state change is followed by Show, which
 * pushes enabling and counters to the shell.
 */
#include "ui/rules/main_window_commands.h"

#include <cstdint>

#include "camera/decoding.h"
#include "camera/picture_table.h"
#include "platform/beep.h"
#include "platform/progress.h"
#include "twain/transfer_state.h"
#include "ui/rules/camera_messages.h"
#include "ui/rules/window_port_rules.h"

// browse_ starts fresh in the given launcher mode, and the cache is given MakeThumbnail to make a
// cell's block on its first paint.
MainWindowCommands::MainWindowCommands(MainWindowShell& shell, bool launcher_mode)
    : shell_(shell), browse_(FreshBrowseState(launcher_mode)), thumbnails_(MakeThumbnail) {}

// Run can call Send again (select all or none, the redraw after a download, the cancel after a
// clips-only transfer), so runs are counted rather than flagged.
void MainWindowCommands::Send(Command command, int control) {
  // After the release nothing runs, nested sends included.
  if (released_) return;
  runs_.Enter();
  Run(command, control);
  // The host let the source go while this command ran: now that it has
  // unwound, nothing uses the window, the store or the table any more.
  if (runs_.Leave()) ReleaseNow();
}

void MainWindowCommands::Release() {
  if (released_) return;
  // The released_ check makes a second call do nothing; when RequestRelease returns false, the
  // unwinding Send does the release.
  if (runs_.RequestRelease()) ReleaseNow();
}

void MainWindowCommands::ReleaseNow() {
  // Set first, so a Send reached during the shell's release is ignored and PaintOfCell makes no
  // more thumbnails.
  released_ = true;
  wait_cursor_.reset();
  thumbnails_.Clear();
  shell_.ReleaseNow();
}

void MainWindowCommands::Run(Command command, int control) {
  // Once a release waits, only the command that runs may finish.
  if (runs_.ReleasePending()) return;
  // Cell commands become a cell index and toggle that cell, so the switch handles only the other
  // commands.
  if (IsCellCommand(command)) return Toggle(CommandCell(command));
  switch (command) {
    case Command::kCancel: return Cancel();
    case Command::kDownload: return Download();
    case Command::kPreviousPage: return TurnPage(PreviousPage(browse_));
    case Command::kNextPage: return TurnPage(NextPage(browse_));
    case Command::kTransfer: return Transfer();
    case Command::kClose: return Cancel();
    // Goes back through Send, so the chosen command counts as a nested run.
    case Command::kSelectAllOrNone: return Send(SelectAllOrNoneCommand());
    case Command::kEditImage: return shell_.RunAdjustmentDialog();
    case Command::kSave: return Save();
    case Command::kRedrawPage: return RedrawPage();
    case Command::kViewPicture: return ViewPicture(control);
    case Command::kSelectAll: return SelectEvery(true);
    case Command::kSelectNone: return SelectEvery(false);
    // Unknown commands do nothing.
    default: return;
  }
}

void MainWindowCommands::Cancel() { CloseSourceRequest(); }

void MainWindowCommands::ShowState() {
  for (int i = 0; i < kPictureButtonCount; ++i) {
    shell_.EnableControl(PictureButtonControl(i), browse_.button_enabled[i]);
  }
  for (int i = 0; i < kCellCount; ++i) shell_.EnableControl(CellControl(i), browse_.cell_enabled[i]);
  shell_.ShowCounter(MainControlId::kPageCounter, browse_.page_counter);
  shell_.ShowCounter(MainControlId::kSelectionCounter, browse_.selection_counter);
}

MainWindowCommands::CellPaint MainWindowCommands::PaintOfCell(int cell) {
  const CellLook look = DescribeCell(browse_, cell);
  CellPaint paint;
  // An unoccupied cell keeps the defaults: empty, no thumbnail and an unselected frame.
  if (!look.occupied) return paint;
  paint.empty = false;
  // The item is the page start plus the cell, e.g. page_start 18 and cell 4 give item 22.
  if (!released_) paint.thumbnail = thumbnails_.Get(cell, browse_.page_start + cell);
  paint.clip_marker = look.clip;
  paint.frame = CellFrameColour(look);
  return paint;
}

void MainWindowCommands::ShowWaitCursor(bool on) {
  if (on) {
    // Emplacing only when absent keeps one BusyCursor across repeated "on" calls, and reset ends
    // it.
    if (!wait_cursor_) wait_cursor_.emplace();
  } else {
    wait_cursor_.reset();
  }
}

void MainWindowCommands::Download() {
  // Returns at once when BeginLong refuses.
  if (!runs_.BeginLong(LongCommand::kDownload)) return;
  DownloadOutcome outcome;
  // The download runs in place, asks KeepDownloading between pictures and fills outcome.
  download_.Run(shell_.Handle(), &outcome, [this] { return KeepDownloading(); });
  runs_.EndLong();
  // A release that came during the download leaves the window alone, and the release follows when
  // Send unwinds.
  if (runs_.ReleasePending()) return;
  if (outcome.failure == DownloadFailure::NoStore) TellNoStore(shell_.Handle());
  // When ApplyDownload returns false, nothing is redrawn and neither later message is shown.
  if (!ApplyDownload(browse_)) return;
  Show();
  // The old thumbnails were made from the previous table, so they are dropped before the page is
  // redrawn.
  thumbnails_.Clear();
  Send(Command::kRedrawPage);
  // Behind the message, the window shows what did arrive.
  if (outcome.camera_lost) TellDownloadStoppedEarly(shell_.Handle(), outcome.arrived);
  if (outcome.store_full) TellNoStore(shell_.Handle());
}

void MainWindowCommands::TurnPage(PageTurn turn) {
  // A turn that PageTurnBeeps marks beeps first; with no items nothing else happens.
  if (PageTurnBeeps(turn)) Beep();
  if (turn == PageTurn::kNoItems) return;
  thumbnails_.Clear();
  Show();
  shell_.RedrawCells();
}

void MainWindowCommands::Toggle(int cell) {
  // On false nothing is drawn; otherwise only that cell is redrawn at once, then the counters.
  if (!ToggleCell(browse_, cell)) return;
  shell_.RedrawCellNow(cell);
  Show();
}

void MainWindowCommands::SelectEvery(bool selected) {
  SelectEveryPicture(browse_, selected);
  Show();
  shell_.RedrawCells();
}

void MainWindowCommands::RedrawPage() {
  ::RedrawPage(browse_);
  Show();
  shell_.RedrawCells();
}

void MainWindowCommands::Transfer() {
  if (!runs_.BeginLong(LongCommand::kTransfer)) return;
  uint16_t photos = 0;
  uint16_t clips = 0;
  // Counted first, for the progress total.
  CountSelected(&photos, &clips);
  BeginTransfer(browse_);
  Show();
  OpenProgressDialog(shell_.Handle());
  // Both uint16_t values are promoted to int, so the sum cannot wrap: at most 65535 + 65535 =
  // 131070.
  ProgressBegin(photos + clips);
  PumpMessages();
  runs_.EndLong();
  // A release requested while messages were pumped keeps the batch from starting.
  if (runs_.ReleasePending()) return;
  StartTransferBatch();
  // Clips alone: the host hears that images are ready and then that the
  // source wants to close.
  if (photos == 0 && clips > 0) Send(Command::kCancel);
}

void MainWindowCommands::Save() {
  if (!runs_.BeginLong(LongCommand::kSave)) return;
  // This object is the save's SaveWindow; a release waiting afterwards is left to Send.
  SaveSelectedPictures(*this);
  runs_.EndLong();
}

void MainWindowCommands::EnableButton(MainControlId id, bool enabled) {
  ::EnableButton(browse_, id, enabled);
  Show();
}

void MainWindowCommands::ViewPicture(int control) {
  // Only a cell's control is viewed, and a negative item shows nothing.
  if (!IsCellId(control)) return;
  const int k = CellItem(browse_, CellIndex(control));
  if (k >= 0) shell_.ViewItem(k);
}
