#include "ui/win32/tooltips.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "ui/win32/source_windows.h"

namespace {

// The window property that leads a main window to its tooltips.
constexpr const char* kTooltipsProperty = "snapsrc.tooltips";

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

namespace {

MainWindowTooltips* TooltipsOf(HWND main_window) {
  return static_cast<MainWindowTooltips*>(GetPropA(main_window, kTooltipsProperty));
}

struct OtherTooltips {
  const MainWindowTooltips* self;
  MainWindowTooltips* found;
};

BOOL CALLBACK FindOtherTooltips(HWND window, LPARAM lparam) {
  auto& search = *reinterpret_cast<OtherTooltips*>(lparam);
  MainWindowTooltips* tooltips = TooltipsOf(window);
  if (tooltips != nullptr && tooltips != search.self) search.found = tooltips;
  return search.found == nullptr ? TRUE : FALSE;
}

// The tooltips of another main window of this thread; null when there is none.
MainWindowTooltips* OtherTooltipsOnThisThread(const MainWindowTooltips* self) {
  OtherTooltips search{self, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindOtherTooltips, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

LRESULT CALLBACK MainWindowTooltips::RelayHook(int code, WPARAM wparam, LPARAM lparam) {
  // Messages only looked at (PM_NOREMOVE) come again when taken.
  if (code >= 0 && wparam == PM_REMOVE) {
    const MSG* taken = reinterpret_cast<const MSG*>(lparam);
    if (taken != nullptr && Relayed(taken->message)) {
      // Up the chain of parents, as far as a child goes: the main window
      // whose control it is.
      for (HWND child = taken->hwnd; child != nullptr && (GetWindowLongPtrA(child, GWL_STYLE) & WS_CHILD) != 0;) {
        child = GetAncestor(child, GA_PARENT);
        if (const MainWindowTooltips* relay = child != nullptr ? TooltipsOf(child) : nullptr) {
          MSG copy = *taken;
          SendMessageW(relay->window(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
          break;
        }
      }
    }
  }
  // The hook's handle is not needed to call on.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

bool MainWindowTooltips::Create(HWND main_window) {
  Destroy();
  const HWND tooltips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, main_window, nullptr,
                                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(main_window, GWLP_HINSTANCE)),
                                        nullptr);
  if (tooltips == nullptr) return false;
  SendMessageW(tooltips, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  EnumChildWindows(main_window, AddTool, reinterpret_cast<LPARAM>(tooltips));
  main_window_ = main_window;
  tooltips_ = tooltips;
  // Its timers and fades run on while a long command pumps the source's windows.
  AddSourceWindow(tooltips);
  if (OtherTooltipsOnThisThread(this) == nullptr) {
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, RelayHook, nullptr, GetCurrentThreadId());
  }
  SetPropA(main_window, kTooltipsProperty, this);
  return true;
}

void MainWindowTooltips::Destroy() {
  if (tooltips_ == nullptr) return;
  if (TooltipsOf(main_window_) == this) RemovePropA(main_window_, kTooltipsProperty);
  if (hook_ != nullptr) {
    // The thread's other main windows keep their relay.
    if (MainWindowTooltips* heir = OtherTooltipsOnThisThread(this)) {
      heir->hook_ = hook_;
    } else {
      UnhookWindowsHookEx(hook_);
    }
    hook_ = nullptr;
  }
  RemoveSourceWindow(tooltips_);
  DestroyWindow(tooltips_);
  tooltips_ = nullptr;
  main_window_ = nullptr;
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
