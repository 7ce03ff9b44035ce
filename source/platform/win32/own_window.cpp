#include "platform/win32/own_window.h"

HWND OwnWindow(void* handle) {
  auto window = static_cast<HWND>(handle);
  if (window == nullptr || !IsWindow(window)) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() ? window : nullptr;
}
