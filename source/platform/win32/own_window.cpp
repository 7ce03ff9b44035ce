/*
 * Accepts an outside window handle only when it names a live window of this process.
 */
#include "platform/win32/own_window.h"

HWND OwnWindow(HWND window) {
  if (window == nullptr || !IsWindow(window)) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() ? window : nullptr;
}
