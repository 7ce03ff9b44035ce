// The progress dialog ("Please wait..." with a bar and an n/total counter) and
// the message pump that keeps the windows alive while a long operation runs on
// the host's thread. Camera, export and TWAIN code call the free functions;
// the window layer installs what draws and pumps (platform/ui_services.h).
// With nothing installed (a non-interactive program) there is no dialog and
// nothing to pump.
#pragma once

#include "platform/window_ref.h"

class ProgressUi {
 public:
  virtual ~ProgressUi() = default;
  virtual void Open(WindowRef owner) = 0;
  virtual void Close() = 0;
  virtual void Begin(int total) = 0;
  virtual void Step() = 0;
  virtual WindowRef Window() = 0;
  virtual bool Pump() = 0;
};

// Replaces any open progress dialog with a new one owned by `owner` (a window
// of this process, else none), centred on the screen, on top, and in front.
void OpenProgressDialog(WindowRef owner);

// Destroys the progress dialog, if one is open.
void CloseProgressDialog();

// Starts counting to `total`: the counter shows "0/total", the bar is empty.
void ProgressBegin(int total);

// One more picture finished: the counter shows "done/total", the bar advances.
void ProgressStep();

// The open progress dialog, or none.
WindowRef ProgressDialogWindow();

// Delivers every event already pending for this thread, for every window of
// it (Qt routes keys to the focused window itself), and returns as soon as
// none is left; it never waits for more. False, doing nothing, when nothing
// can be pumped (another thread, or no windows at all).
bool PumpMessages();
