#include "monitor/win32/plugwatch_app.h"

#include <windows.h>

#include <string>

#include "monitor/check_log.h"
#include "monitor/monitor_arguments.h"
#include "monitor/monitor_config.h"
#include "monitor/monitor_identity.h"
#include "monitor/presence.h"

namespace {

constexpr UINT_PTR kCheckTimer = 8222;
constexpr int kWindowWidth = 300;
constexpr int kWindowHeight = 50;

// Everything the window needs, alive for the whole message loop.
struct Monitor {
  int check_interval_ms;
  FindDeviceFunction find_device;
  CheckLog& log;
  // Held while the window exists: two copies started together both find no
  // window, and only one may go on to make one.
  HANDLE starting;
  MonitorConfig config;
  PresenceState presence;
};

std::string ProgramPath() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return {};
  return std::string(path, length);
}

std::string ReadProfileValue(const std::string& file, const char* key, const char* default_value, size_t chars) {
  std::string value(chars, '\0');
  DWORD length = GetPrivateProfileStringA(kMonitorSection, key, default_value, value.data(), static_cast<DWORD>(chars),
                                          file.c_str());
  value.resize(length);
  return value;
}

MonitorConfig ReadMonitorConfig() {
  std::string program = ProgramPath();
  if (program.empty()) return ParseMonitorConfig(std::nullopt);
  std::string file = ConfigPathFor(program, "\\/");
  return MonitorConfig{ReadProfileValue(file, kItemKey, kDefaultItem, kItemBufferChars),
                       ReadProfileValue(file, kExecKey, kDefaultExec, kExecBufferChars)};
}

void CenterWindow(HWND window) {
  RECT bounds;
  if (!GetWindowRect(window, &bounds)) return;
  int width = bounds.right - bounds.left;
  int height = bounds.bottom - bounds.top;
  SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnCreate(HWND window, Monitor& monitor) {
  monitor.config = ReadMonitorConfig();
  monitor.log.Line("item0", monitor.config.item0);
  monitor.log.Line("exec", monitor.config.exec);
  CenterWindow(window);
  monitor.presence = {};
  SetTimer(window, kCheckTimer, static_cast<UINT>(monitor.check_interval_ms), nullptr);
  // The first check does not wait for a period: a camera already plugged in
  // starts the launcher at once.
  PostMessageA(window, WM_TIMER, kCheckTimer, 0);
}

void OnCheck(HWND window, Monitor& monitor) {
  bool found = monitor.find_device(monitor.config.item0);
  monitor.log.Line("check", found ? "1" : "0");
  if (uint16_t command = UpdatePresence(monitor.presence, found)) PostMessageA(window, WM_COMMAND, command, 0);
}

void OnCommand(HWND window, Monitor& monitor, WPARAM identifier) {
  monitor.log.Line("command", std::to_string(LOWORD(identifier)));
  switch (ActionForCommand(static_cast<uint32_t>(identifier))) {
    case MonitorAction::kClose:
      // Sent, not posted: a copy asking us to quit waits until we are gone.
      SendMessageA(window, WM_CLOSE, 0, 0);
      break;
    case MonitorAction::kStartCommand:
      // A failed start is not retried: the flag stays set until the device
      // has gone and come back.
      monitor.log.Line("start", WinExec(monitor.config.exec.c_str(), SW_SHOWNORMAL) > 31 ? "ok" : "failed");
      break;
    case MonitorAction::kNone:
      break;
  }
}

void LetGoOfStart(Monitor& monitor) {
  if (monitor.starting != nullptr) CloseHandle(monitor.starting);
  monitor.starting = nullptr;
}

LRESULT CALLBACK MonitorWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto* monitor = static_cast<Monitor*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(monitor));
    OnCreate(window, *monitor);
    return 0;
  }
  auto* monitor = reinterpret_cast<Monitor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (monitor == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  switch (message) {
    case WM_TIMER:
      OnCheck(window, *monitor);
      return 0;
    case WM_COMMAND:
      OnCommand(window, *monitor, wparam);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kCheckTimer);
      // Let go before the answer reaches whoever asked us to quit, so that a
      // copy they start at once can take over.
      LetGoOfStart(*monitor);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

// A name private to the session, made of the window's class and title.
HANDLE TakeStartingMutex() {
  std::string name = std::string("Local\\") + kMonitorClass + "-" + kMonitorTitle;
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}

}  // namespace

int RunPlugwatch(std::string_view command_text, FindDeviceFunction find_device) {
  MonitorArguments arguments = ParseMonitorArgumentText(command_text);
  HWND running = FindWindowA(kMonitorClass, kMonitorTitle);
  if (arguments.exit) {
    if (running != nullptr) SendMessageA(running, WM_COMMAND, MONCMD_EXIT, 0);
    return 0;
  }
  if (running != nullptr) return 0;

  CheckLog log(arguments.check_log);
  Monitor monitor{arguments.check_interval_ms, find_device, log, TakeStartingMutex(), {}, {}};
  if (monitor.starting == nullptr) return 0;

  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA window_class{};
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = MonitorWindowProcedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kMonitorClass;
  HWND window = nullptr;
  if (RegisterClassA(&window_class) != 0) {
    window = CreateWindowExA(0, kMonitorClass, kMonitorTitle, WS_OVERLAPPEDWINDOW, 0, 0, kWindowWidth, kWindowHeight,
                             nullptr, nullptr, instance, &monitor);
  }
  if (window == nullptr) {
    LetGoOfStart(monitor);
    return 0;
  }
  ShowWindow(window, SW_HIDE);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  LetGoOfStart(monitor);
  return 0;
}
