/*
 * Places windows on the primary screen. CenterWindow passes the outer frame's size to
 * CentredOnScreen. SetClientSize asks AdjustWindowRectEx, for the window's own styles and no menu,
 * what frame a wanted client area needs.
 */
#include "ui/win32/window_placement.h"

#include "ui/rules/progress_layout.h"

void CenterWindow(HWND window) {
  RECT frame;
  if (!GetWindowRect(window, &frame)) return;
  const ControlRect at = CentredOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                         frame.right - frame.left, frame.bottom - frame.top);
  SetWindowPos(window, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClientSize(HWND window, int width, int height) {
  RECT client;
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  if (!GetClientRect(window, &client) || (client.right == width && client.bottom == height)) return;
  RECT frame = {0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
