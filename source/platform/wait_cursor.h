// The wait cursor a long operation shows. The window layer installs what
// shows it (platform/ui_services.h); with nothing installed there is no cursor
// to change.
#pragma once

class WaitCursorUi {
 public:
  virtual ~WaitCursorUi() = default;
  // Shows the wait cursor over every window; false when it could not (another
  // thread, no application), and then Restore is not called.
  virtual bool Show() = 0;
  // Puts back the cursor that was there before the matching Show.
  virtual void Restore() = 0;
};

// Shows the wait cursor for as long as it lives, and puts back whatever cursor
// was there before on every way out. Guards nest.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  WaitCursorUi* shown_by_;  // null when nothing was shown
};
