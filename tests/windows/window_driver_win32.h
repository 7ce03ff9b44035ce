// The window driver of the Win32 window, in-process as a Windows host uses
// it: enabled through DS_Entry, its messages handed over with
// MSG_PROCESSEVENT, its controls clicked by their ids, against the camera the
// program was started with (SNAPSRC_DEVICES: the Linux build's simcam on a
// loopback port, main_window_test.sh).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "support/sandbox.h"
#include "ui/window_driver.h"

class Win32WindowDriver final : public WindowDriver {
 public:
  explicit Win32WindowDriver(Sandbox& sandbox);
  ~Win32WindowDriver() override;

  std::string Missing() const override { return missing_; }
  void Enable() override { EnableWith(nullptr); }
  void EnableUnderLauncher() override;
  int Pump() override;
  void Later(std::function<void()> work) override;
  void Click(MainControlId id) override;
  void RightClick(MainControlId id) override;
  void Hover(MainControlId id, bool on) override;
  void PressEscape() override;
  void AskToClose() override;
  bool Enabled(MainControlId id) override;
  std::string Text(MainControlId id) override;
  WindowPicture Picture() override;
  uintptr_t Current() override { return reinterpret_cast<uintptr_t>(window_); }
  uintptr_t Shown() override { return reinterpret_cast<uintptr_t>(SourceMainWindow()); }
  bool Exists(uintptr_t token) override { return IsWindow(reinterpret_cast<HWND>(token)) != FALSE; }
  std::string ViewerTitle() override;
  void ClickViewer() override;
  void CloseViewer() override;
  void FreeImage(TW_HANDLE image) override { GlobalFree(image); }
  std::vector<std::string> TemporaryFiles() override { return FolderListing(tmp_); }
  int PicturesDelivered() override { return -1; }  // the camera is another program's

  // The window the calls talk to, and one of its controls.
  HWND window() const { return window_; }
  HWND Control(MainControlId id) const { return GetDlgItem(window_, ControlNumber(id)); }
  // Enables the source with `parent` as the host's window.
  void EnableWith(HWND parent);
  // The source's main window: the visible dialog of this thread holding the download button.
  static HWND SourceMainWindow();
  // The sandbox's temporary folder the source keeps its store in.
  const std::string& tmp() const { return tmp_; }

 private:
  static void CALLBACK RunLater(HWND window, UINT, UINT_PTR timer, DWORD);

  std::string missing_;
  std::string tmp_;
  HWND window_ = nullptr;
  HWND launcher_ = nullptr;
  std::function<void()> later_;
};
