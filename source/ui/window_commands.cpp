// The commands behind the main window's buttons and cells.
#include "camera/download.h"
#include "camera/picture_table.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "resources/language_state.h"
#include "resources/strings.h"
#include "twain/notify.h"
#include "twain/transfer_state.h"
#include "ui/adjustment_dialog.h"
#include "ui/download_command.h"
#include "ui/quick_viewer.h"
#include "ui/skinned_window.h"
#include "ui/thumbnail_cell.h"

namespace {

// Said when a download has no raw picture store to write into.
constexpr int kNoStoreText = 125;

// The window whose download is reading, asked between pictures whether to go on.
SkinnedWindow* downloading_window = nullptr;

bool KeepDownloading() { return downloading_window == nullptr || downloading_window->KeepDownloading(); }

void ShowNoStore(void* owner) {
  const std::string text = ResourceText(kNoStoreText + language_state.language_offset, kMessageTextChars);
  ShowMessageBox(owner, "", text, MessageButtons::Ok, MessageIcon::Warning);
}

}  // namespace

void SkinnedWindow::SendCommand(int command, int control) {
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

void SkinnedWindow::RunCommand(int command, int control) {
  // Once a release waits, only the command that runs may finish.
  if (runs_.ReleasePending()) return;
  if (IsCellId(command)) return Toggle(command - kCellFirstId);
  switch (command) {
    case CMD_CANCEL: return Cancel();
    case kDownloadButtonId: return Download();
    case kPreviousPageButtonId: return TurnPage(PreviousPage(browse_));
    case kNextPageButtonId: return TurnPage(NextPage(browse_));
    case kTransferButtonId: return Transfer();
    case kCloseButtonId: return Cancel();
    case kSelectAllButtonId: return SendCommand(SelectAllOrNoneCommand());
    case kEditImageButtonId: return RunAdjustmentDialog(this);
    case kSaveButtonId: return Save();
    case CMD_REDRAW_PAGE:
      RedrawPage(browse_);
      ShowBrowseState();
      return RedrawCells();
    case CMD_VIEW_PICTURE: return ViewPicture(control);
    case CMD_SELECT_ALL: return SelectEvery(true);
    case CMD_SELECT_NONE: return SelectEvery(false);
    default: return;
  }
}

void SkinnedWindow::Cancel() {
  CloseProgressDialog();
  NotifyCloseDSReq();
}

void SkinnedWindow::Download() {
  if (!runs_.BeginLong(LongCommand::kDownload)) return;
  downloading_window = this;
  DownloadFailure failure = DownloadFailure::None;
  DownloadWithWaitCursor(Handle(), &failure, ::KeepDownloading);
  downloading_window = nullptr;
  runs_.EndLong();
  if (runs_.ReleasePending()) return;
  if (failure == DownloadFailure::NoStore) ShowNoStore(Handle());
  if (!ApplyDownload(browse_)) return;
  ShowBrowseState();
  thumbnails_.Clear();
  SendCommand(CMD_REDRAW_PAGE);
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
  if (photos == 0 && clips > 0) SendCommand(CMD_CANCEL);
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
