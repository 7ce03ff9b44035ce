#include "ui/win32/message_pump.h"

#include <windows.h>

#include <vector>

#include "ui/win32/source_windows.h"

namespace {

// A window that never validates its paint would otherwise keep one pump
// busy for ever; a real queue empties long before this.
constexpr int kMostMessagesPerPump = 4096;

}  // namespace

bool PumpSourceMessages() {
  HWND any_window;
  if (SourceWindowsOfThisThread(&any_window, 1) == 0) return false;
  // Thread messages mean something only to the host's loop, and a WM_QUIT
  // taken here would leave the host running for ever: both go back once the
  // queue is empty, so this pump cannot take them again.
  std::vector<MSG> for_the_host;
  bool quit = false;
  WPARAM quit_code = 0;
  MSG message;
  for (int delivered = 0; delivered < kMostMessagesPerPump && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
       ++delivered) {
    if (message.message == WM_QUIT) {
      quit = true;
      quit_code = message.wParam;
    } else if (message.hwnd == nullptr) {
      for_the_host.push_back(message);
    } else if (!SourceDialogMessage(&message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  const DWORD thread = GetCurrentThreadId();
  for (const MSG& kept : for_the_host) PostThreadMessageW(thread, kept.message, kept.wParam, kept.lParam);
  if (quit) PostQuitMessage(static_cast<int>(quit_code));
  return true;
}
