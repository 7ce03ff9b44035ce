// The source's window as the TWAIN core sees it: made at MSG_ENABLEDS, released
// and destroyed at MSG_DISABLEDS. Handles are opaque to the core. The window
// layer installs the real window at load (platform/ui_services.h); with
// nothing installed no window can be made.
#pragma once

#include "platform/window_ref.h"

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  virtual WindowRef Create(void* instance, WindowRef parent) = 0;
  virtual void Release() = 0;
  virtual void Show(WindowRef window) = 0;
  virtual void Destroy(WindowRef window) = 0;
  virtual bool ThreadOk() = 0;
  virtual void SendCancel() = 0;
  virtual bool OfferEvent(void* host_event) = 0;
};

// Makes the window, owned by `parent` when that is one of this process's
// widgets; none when no window could be made (also when called from a thread
// that cannot own widgets).
WindowRef CreateMainWindow(void* instance, WindowRef parent);

// Frees what the window holds; the window itself goes with DestroyMainWindow.
void ReleaseMainWindow();

void ShowMainWindow(WindowRef window);
void DestroyMainWindow(WindowRef window);

// True when the calling thread may touch the window.
bool MainWindowThreadOk();

// The window's cancel command (command 2), which the transfer sends when the
// last pending transfer has ended: the progress dialog goes and the host is
// asked to close the source. Handled before it returns.
void SendMainWindowCancel();

// MSG_PROCESSEVENT: offers the host's event record (TW_EVENT's pEvent, e.g. a
// Windows host's MSG*) to the source's windows. True when it was theirs and
// has been handled; false, touching nothing, when it belongs to the host or
// no window port is installed. Each toolkit decides what an event record is.
bool OfferMainWindowEvent(void* host_event);
