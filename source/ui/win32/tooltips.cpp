#include "ui/win32/tooltips.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "platform/win32/wide_text.h"
#include "ui/win32/source_windows.h"

namespace {

// Main windows and their tooltip windows while they live; the hook is
// installed while there is at least one.
struct Relay {
  HWND main_window;
  HWND tooltips;
};
std::vector<Relay> relays;
HHOOK hook = nullptr;

// Wide enough for the longest tip on one line; the explicit line break then
// takes effect.
constexpr int kMaxTipWidth = 1024;

bool Relayed(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK RelayHook(int code, WPARAM wparam, LPARAM lparam) {
  // Messages only looked at (PM_NOREMOVE) come again when taken.
  if (code >= 0 && wparam == PM_REMOVE) {
    const MSG* taken = reinterpret_cast<const MSG*>(lparam);
    if (taken != nullptr && Relayed(taken->message)) {
      for (const Relay& relay : relays) {
        if (!IsChild(relay.main_window, taken->hwnd)) continue;
        MSG copy = *taken;
        SendMessageW(relay.tooltips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
      }
    }
  }
  return CallNextHookEx(hook, code, wparam, lparam);
}

BOOL CALLBACK AddTool(HWND control, LPARAM lparam) {
  const auto tooltips = reinterpret_cast<HWND>(lparam);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  return TRUE;
}

}  // namespace

HWND CreateMainWindowTooltips(HWND main_window) {
  const HWND tooltips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, main_window, nullptr,
                                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(main_window, GWLP_HINSTANCE)),
                                        nullptr);
  if (tooltips == nullptr) return nullptr;
  SendMessageW(tooltips, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  EnumChildWindows(main_window, AddTool, reinterpret_cast<LPARAM>(tooltips));
  relays.push_back({main_window, tooltips});
  // Its timers and fades run on while a long command pumps the source's windows.
  AddSourceWindow(tooltips);
  if (hook == nullptr) hook = SetWindowsHookExA(WH_GETMESSAGE, RelayHook, nullptr, GetCurrentThreadId());
  return tooltips;
}

void DestroyMainWindowTooltips(HWND main_window, HWND tooltips) {
  relays.erase(std::remove_if(relays.begin(), relays.end(),
                              [main_window](const Relay& r) { return r.main_window == main_window; }),
               relays.end());
  if (relays.empty() && hook != nullptr) {
    UnhookWindowsHookEx(hook);
    hook = nullptr;
  }
  if (tooltips == nullptr) return;
  RemoveSourceWindow(tooltips);
  DestroyWindow(tooltips);
}

namespace {

// The tip breaks its lines where the system's texts have "\r\n".
std::string WindowsLines(const std::string& text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

}  // namespace

void AnswerTooltipText(NMHDR* request, const std::string& text, std::wstring* storage) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(request);
  *storage = WideFromUtf8(WindowsLines(text));
  info->hinst = nullptr;
  info->lpszText = storage->data();
  info->szText[0] = L'\0';
}

void AnswerTooltipTextAnsi(NMHDR* request, const std::string& text, std::string* storage) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(request);
  const std::wstring wide = WideFromUtf8(WindowsLines(text));
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  storage->assign(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), storage->data(), n, nullptr, nullptr);
  info->hinst = nullptr;
  info->lpszText = storage->data();
  info->szText[0] = '\0';
}
