// The source's main window as a person and a host use it, whichever shell
// draws it: the window scenarios (window_scenarios_test.cpp) are written once
// against this and run on the Qt window (window_driver_qt.cpp) and on the
// Win32 window under Wine (tests/windows/window_driver_win32.cpp). Each
// driver owns a test host that has opened the source, a camera of twelve
// pictures (a clip first) and the source's temporary folder in the sandbox.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/control_ids.h"
#include "support/test_host.h"

class Sandbox;

// A picture of the window's client area, 0xAARRGGBB rows top first.
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu; }
};

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  // Empty when the driver could set up its world; otherwise why the
  // scenarios cannot run here (they are skipped).
  virtual std::string Missing() const = 0;
  TestHost& host() { return *host_; }

  // Enables the source with its window; the window shown becomes the one the
  // other calls talk to (ASSERTs when there is none).
  virtual void Enable() = 0;
  // The same with the launcher's window (snapgrab's class) as the parent.
  virtual void EnableUnderLauncher() = 0;
  // Lets the host's loop hand the source what is waiting for its windows;
  // how many the source took (at least one when anything was for it).
  virtual int Pump() = 0;
  // Runs `work` from inside the next pump of the source's windows, as a
  // host's timer would.
  virtual void Later(std::function<void()> work) = 0;

  // A click as a person makes it: nothing happens on a disabled control.
  virtual void Click(MainControlId id) = 0;
  virtual void RightClick(MainControlId id) = 0;
  // The pointer comes to rest on the control, and leaves it.
  virtual void Hover(MainControlId id, bool on) = 0;
  virtual void PressEscape() = 0;
  // What the window manager's close does.
  virtual void AskToClose() = 0;

  virtual bool Enabled(MainControlId id) = 0;
  virtual std::string Text(MainControlId id) = 0;
  virtual WindowPicture Picture() = 0;

  // The window the calls talk to, as a token to compare.
  virtual uintptr_t Current() = 0;
  // The source's visible main window now, 0 when there is none.
  virtual uintptr_t Shown() = 0;
  // False once the window `token` stood for has been destroyed.
  virtual bool Exists(uintptr_t token) = 0;

  // The quick viewer's title, "" while it is hidden.
  virtual std::string ViewerTitle() = 0;
  virtual void ClickViewer() = 0;
  virtual void CloseViewer() = 0;

  // Frees a picture the host received in a native transfer.
  virtual void FreeImage(TW_HANDLE image) = 0;

  // Names of what is in the source's temporary folder.
  virtual std::vector<std::string> TemporaryFiles() = 0;
  // Pictures the camera has sent so far; -1 when the driver cannot see the camera.
  virtual int PicturesDelivered() = 0;

 protected:
  std::unique_ptr<TestHost> host_;
};

// The driver of the shell this program is built for, in `sandbox`.
std::unique_ptr<WindowDriver> MakeWindowDriver(Sandbox& sandbox);

constexpr MainControlId Cell(int index) { return CellControl(index); }
