#include "ui/download_command.h"

#include "camera/camera_commands.h"
#include "camera/picture_store.h"
#include "platform/progress.h"
#include "platform/wait_cursor.h"
#include "twain/source_state.h"

namespace {

bool download_running = false;

// Only the window's events: the cursor pushed by the guard stays on Qt's
// cursor stack through them, so there is nothing to set again.
void PumpMainWindow() { PumpMessages(source_state.main_window); }

class RunningFlag {
 public:
  RunningFlag() { download_running = true; }
  ~RunningFlag() { download_running = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;
};

}  // namespace

bool DownloadWithWaitCursor(void* owner, DownloadFailure* failure, DownloadGoOn go_on) {
  if (failure != nullptr) *failure = DownloadFailure::None;
  // A nested download would open the camera the running one still reads and
  // rebuild the table under it.
  if (download_running) {
    if (failure != nullptr) *failure = DownloadFailure::Busy;
    return false;
  }
  if (!PictureStoreReady()) {
    if (failure != nullptr) *failure = DownloadFailure::NoStore;
    return false;
  }
  RunningFlag running;
  BusyCursor cursor;
  if (!OpenCamera(owner)) return false;
  return DownloadPictures(owner, PumpMainWindow, failure, go_on);
}

bool DownloadRunning() { return download_running; }
