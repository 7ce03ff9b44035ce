#include "ui/win32/message_pump_win32.h"

#include <windows.h>

#include "ui/win32/source_windows.h"

namespace {

// More source windows than the source ever has at once.
constexpr int kMostWindows = 16;
// A window that never validates its paint would otherwise keep one pump
// busy for ever; a real queue empties long before this.
constexpr int kMostMessagesPerPump = 4096;

}  // namespace

bool PumpSourceMessages() {
  HWND windows[kMostWindows];
  int count = SourceWindowsOfThisThread(windows, kMostWindows);
  if (count == 0) return false;
  int delivered = 0;
  bool any = true;
  while (any && delivered < kMostMessagesPerPump) {
    any = false;
    // Dispatching may make or destroy windows: the list is read afresh.
    count = SourceWindowsOfThisThread(windows, kMostWindows);
    for (int i = 0; i < count && delivered < kMostMessagesPerPump; ++i) {
      MSG message;
      // A window filter also takes the messages of the window's children.
      if (!PeekMessageA(&message, windows[i], 0, 0, PM_REMOVE)) continue;
      any = true;
      ++delivered;
      if (SourceDialogMessage(&message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return true;
}
