#include "windows/window_driver_win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "windows/support/window_picture_win32.h"

namespace {

// The driver whose work a timer runs: Wine's and Windows' timer callbacks
// carry no context of their own.
Win32WindowDriver* waiting = nullptr;

BOOL CALLBACK FindMain(HWND window, LPARAM found) {
  if (IsWindowVisible(window) && GetDlgItem(window, ControlNumber(MainControlId::kDownloadButton)) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND Viewer() { return FindWindowA("IMGVIEWWNDCLASS", nullptr); }

}  // namespace

Win32WindowDriver::Win32WindowDriver(Sandbox& sandbox) {
  // The camera the program was started with, not the sandbox's empty folder.
  sandbox.PassOn("SNAPSRC_DEVICES");
  const char* camera = std::getenv("SNAPSRC_DEVICES");
  if (camera == nullptr || *camera == '\0') {
    missing_ = "no camera: run through main_window_test.sh";
    return;
  }
  host_ = std::make_unique<TestHost>();  // its own folder outside the source's
  tmp_ = sandbox.TemporaryFolder();
  if (tmp_.empty() || !sandbox.ready()) missing_ = "no sandbox";
  if (missing_.empty() && host_->Open() != TWRC_SUCCESS) missing_ = "the source does not open";
}

Win32WindowDriver::~Win32WindowDriver() {
  host_.reset();
  Pump();
  if (launcher_ != nullptr) DestroyWindow(launcher_);
  if (waiting == this) waiting = nullptr;
}

HWND Win32WindowDriver::SourceMainWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMain, reinterpret_cast<LPARAM>(&found));
  return found;
}

void Win32WindowDriver::EnableWith(HWND parent) {
  ASSERT_EQ(host_->Enable(true, parent), TWRC_SUCCESS);
  window_ = SourceMainWindow();
  ASSERT_NE(window_, nullptr);
}

// The parent's class is compared without regard to case.
void Win32WindowDriver::EnableUnderLauncher() {
  WNDCLASSA launcher_class{};
  launcher_class.lpfnWndProc = DefWindowProcA;
  launcher_class.hInstance = GetModuleHandleA(nullptr);
  launcher_class.lpszClassName = "SnapGrabWndClass";
  RegisterClassA(&launcher_class);
  launcher_ = CreateWindowExA(0, "SnapGrabWndClass", "launcher", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(launcher_, nullptr);
  EnableWith(launcher_);
}

// The host's message loop: every message is offered to the source first.
int Win32WindowDriver::Pump() {
  int taken = 0;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TW_EVENT event{&message, MSG_NULL};
    if (host_ != nullptr && host_->Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_DSEVENT) {
      ++taken;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return taken;
}

// On a timer of the source's window: the source's own pump serves its
// windows only.
void Win32WindowDriver::Later(std::function<void()> work) {
  later_ = std::move(work);
  waiting = this;
  SetTimer(window_, 1, 0, RunLater);
}

void CALLBACK Win32WindowDriver::RunLater(HWND window, UINT, UINT_PTR timer, DWORD) {
  KillTimer(window, timer);
  if (waiting == nullptr) return;
  Win32WindowDriver* driver = waiting;
  waiting = nullptr;
  const std::function<void()> work = std::move(driver->later_);
  work();
}

// A click as the control reports it; nothing for a disabled control, as for
// a person.
void Win32WindowDriver::Click(MainControlId id) {
  const HWND control = Control(id);
  ASSERT_NE(control, nullptr) << ControlNumber(id);
  if (!IsWindowEnabled(control)) return;
  SendMessageA(window_, WM_COMMAND, MAKEWPARAM(ControlNumber(id), 0), reinterpret_cast<LPARAM>(control));
}

void Win32WindowDriver::RightClick(MainControlId id) {
  SendMessageA(Control(id), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  Pump();
}

void Win32WindowDriver::Hover(MainControlId id, bool on) {
  SendMessageA(Control(id), on ? WM_MOUSEHOVER : WM_MOUSELEAVE, 0, 0);
  Pump();
}

// Escape as the host hands it over: the source takes it and tells the host
// there is nothing for it.
void Win32WindowDriver::PressEscape() {
  MSG msg{Control(MainControlId::kCloseButton), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  TW_EVENT event{&msg, 0x1234};
  EXPECT_EQ(host_->Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_DSEVENT);
  EXPECT_EQ(event.TWMessage, MSG_NULL);
}

void Win32WindowDriver::AskToClose() {
  SendMessageA(window_, WM_CLOSE, 0, 0);
  Pump();
}

bool Win32WindowDriver::Enabled(MainControlId id) { return Control(id) != nullptr && IsWindowEnabled(Control(id)); }

std::string Win32WindowDriver::Text(MainControlId id) {
  char text[64] = {};
  GetDlgItemTextA(window_, ControlNumber(id), text, sizeof text);
  return text;
}

WindowPicture Win32WindowDriver::Picture() {
  ::Picture printed = PrintClient(window_);
  return WindowPicture{printed.width, printed.height, std::move(printed.pixels)};
}

std::string Win32WindowDriver::ViewerTitle() {
  const HWND viewer = Viewer();
  if (viewer == nullptr || !IsWindowVisible(viewer)) return "";
  char title[64] = {};
  GetWindowTextA(viewer, title, sizeof title);
  return title;
}

void Win32WindowDriver::ClickViewer() {
  SendMessageA(Viewer(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Pump();
}

void Win32WindowDriver::CloseViewer() {
  SendMessageA(Viewer(), WM_CLOSE, 0, 0);
  Pump();
}

std::unique_ptr<WindowDriver> MakeWindowDriver(Sandbox& sandbox) {
  return std::make_unique<Win32WindowDriver>(sandbox);
}
