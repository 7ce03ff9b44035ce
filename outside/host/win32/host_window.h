// snapgrab's own window on Windows: the parent of the source's window, a line
// of status and a strip of the pictures received. Its window class is the
// name the source reads to recognise the launcher (SNAPGRABWNDCLASS).
// Work the session must do outside the source's calls reaches it as messages
// posted to this window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "rgb_picture.h"

inline constexpr char kLauncherClassName[] = "SNAPGRABWNDCLASS";
inline constexpr char kAcquireClassName[] = "SNAPGRABAPPWNDCLASS";

// Messages the session posts to itself through the window.
inline constexpr UINT kSourceNotified = WM_APP + 1;  // wParam: the TWAIN message
inline constexpr UINT kTransferNext = WM_APP + 2;
inline constexpr UINT kCloseSource = WM_APP + 3;
inline constexpr UINT_PTR kDemoTimer = 1;

class HostWindow {
 public:
  HostWindow() = default;
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Registers the class and makes the window, shown. False when Windows
  // refused either.
  bool Create(bool launcher, const std::string& model);
  HWND hwnd() const { return hwnd_; }

  void SetStatus(const std::string& text);
  void AddPicture(const RgbPicture& picture, const std::string& caption);

  // Receives the session's and the demo's posted messages (WM_APP and
  // above) and the window's timers (WM_TIMER, wparam the timer's id).
  std::function<void(UINT message, WPARAM wparam)> on_app_message;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();

  // Kept as GDI draws it, so a repaint converts nothing.
  struct Received {
    int width;
    int height;
    std::vector<uint8_t> bgr;  // top-down 24-bit DIB rows
    std::string caption;
  };

  HWND hwnd_ = nullptr;
  std::string status_;
  std::vector<Received> received_;
};
