// The commands behind the main window's buttons and cells.
#include "camera/download.h"
#include "camera/picture_table.h"
#include "platform/beep.h"
#include "platform/progress.h"
#include "twain/notify.h"
#include "twain/transfer_state.h"
#include "ui/adjustment_dialog.h"
#include "ui/rules/camera_messages.h"
#include "ui/rules/save_command.h"
#include "ui/quick_viewer.h"
#include "ui/skinned_window.h"
#include "ui/thumbnail_cell.h"

void SkinnedWindow::SendCommand(Command command, int control) {
  if (released_) return;
  runs_.Enter();
  RunCommand(command, control);
  if (runs_.Leave()) {
    // The host let the source go while this command ran: now that it has
    // unwound, nothing uses the window, the store or the table any more.
    ReleaseResources();
    if (destroy_pending_) deleteLater();
  }
}

void SkinnedWindow::RunCommand(Command command, int control) {
  // Once a release waits, only the command that runs may finish.
  if (runs_.ReleasePending()) return;
  if (IsCellCommand(command)) return Toggle(CommandCell(command));
  switch (command) {
    case Command::kCancel: return Cancel();
    case Command::kDownload: return Download();
    case Command::kPreviousPage: return TurnPage(PreviousPage(browse_));
    case Command::kNextPage: return TurnPage(NextPage(browse_));
    case Command::kTransfer: return Transfer();
    case Command::kClose: return Cancel();
    case Command::kSelectAllOrNone: return SendCommand(SelectAllOrNoneCommand());
    case Command::kEditImage: return RunAdjustmentDialog(this);
    case Command::kSave: return Save();
    case Command::kRedrawPage:
      RedrawPage(browse_);
      ShowBrowseState();
      return RedrawCells();
    case Command::kViewPicture: return ViewPicture(control);
    case Command::kSelectAll: return SelectEvery(true);
    case Command::kSelectNone: return SelectEvery(false);
    default: return;
  }
}

void SkinnedWindow::Cancel() {
  CloseProgressDialog();
  NotifyCloseDSReq();
}

void SkinnedWindow::Download() {
  if (!runs_.BeginLong(LongCommand::kDownload)) return;
  DownloadOutcome outcome;
  download_.Run(Handle(), &outcome, [this] { return KeepDownloading(); });
  runs_.EndLong();
  if (runs_.ReleasePending()) return;
  if (outcome.failure == DownloadFailure::NoStore) TellNoStore(Handle());
  if (!ApplyDownload(browse_)) return;
  ShowBrowseState();
  thumbnails_.Clear();
  SendCommand(Command::kRedrawPage);
  // Behind the message, the window shows what did arrive.
  if (outcome.camera_lost) TellDownloadStoppedEarly(Handle(), outcome.arrived);
}

void SkinnedWindow::TurnPage(PageTurn turn) {
  if (PageTurnBeeps(turn)) Beep();
  if (turn == PageTurn::kNoItems) return;
  thumbnails_.Clear();
  ShowBrowseState();
  RedrawCells();
}

void SkinnedWindow::Toggle(int cell) {
  if (!ToggleCell(browse_, cell)) return;
  cells_[static_cast<std::size_t>(cell)]->repaint();
  ShowBrowseState();
}

void SkinnedWindow::SelectEvery(bool selected) {
  SelectEveryPicture(browse_, selected);
  ShowBrowseState();
  RedrawCells();
}

void SkinnedWindow::Transfer() {
  if (!runs_.BeginLong(LongCommand::kTransfer)) return;
  uint16_t photos = 0;
  uint16_t clips = 0;
  CountSelected(&photos, &clips);
  BeginTransfer(browse_);
  ShowBrowseState();
  OpenProgressDialog(Handle());
  ProgressBegin(photos + clips);
  PumpMessages();
  runs_.EndLong();
  if (runs_.ReleasePending()) return;
  StartTransferBatch();
  // Clips alone: the host hears that images are ready and then that the
  // source wants to close.
  if (photos == 0 && clips > 0) SendCommand(Command::kCancel);
}

void SkinnedWindow::Save() {
  if (!runs_.BeginLong(LongCommand::kSave)) return;
  SaveSelectedPictures(*this);
  runs_.EndLong();
}

void SkinnedWindow::ViewPicture(int control) {
  if (!IsCellId(control)) return;
  const int k = CellItem(browse_, control - kCellFirstId);
  if (k >= 0) ViewItemInViewer(viewer_, k);
}
