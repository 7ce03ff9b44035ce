#include "ui/rules/download_command.h"

#include "camera/camera_commands.h"
#include "camera/picture_store.h"
#include "platform/progress.h"
#include "platform/wait_cursor.h"
#include "ui/rules/camera_messages.h"

namespace {

// The pending events, the window's among them: the cursor pushed by the guard
// stays on the cursor stack through them, so there is nothing to set again.
void PumpMainWindow() { PumpMessages(); }

class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

bool DownloadCommand::Run(WindowRef owner, DownloadOutcome* outcome, const DownloadGoOn& go_on) {
  DownloadOutcome ignored;
  if (outcome == nullptr) outcome = &ignored;
  *outcome = DownloadOutcome{};
  // A nested download would open the camera the running one still reads and
  // rebuild the table under it.
  if (running_) {
    outcome->failure = DownloadFailure::Busy;
    return false;
  }
  if (!PictureStoreReady()) {
    outcome->failure = DownloadFailure::NoStore;
    return false;
  }
  RunningFlag running(running_);
  BusyCursor cursor;
  OpenFailure open_failure = OpenFailure::None;
  if (!OpenCamera(&open_failure)) {
    TellOpenFailure(owner, open_failure);
    return false;
  }
  const bool downloaded = DownloadPictures(PumpMainWindow, outcome, go_on);
  if (outcome->failure == DownloadFailure::NoPictures) TellNoPictures(owner);
  return downloaded;
}
