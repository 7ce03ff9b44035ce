#include "ui/win32/main_window.h"

#include <windows.h>
#include <commctrl.h>

#include "platform/progress.h"
#include "platform/win32/own_window.h"
#include "ui/rules/launcher_mode.h"
#include "ui/rules/window_port_rules.h"
#include "ui/win32/skinned_window.h"
#include "ui/win32/source_windows.h"

namespace {

// Launcher mode: the host's window is the maker's launcher, known by its class.
bool IsLauncherWindow(HWND owner) {
  char name[kClassNameBuffer] = {};
  return owner != nullptr && GetClassNameA(owner, name, sizeof name) > 0 && IsLauncherClassName(name);
}

// Once the source has windows, a host may close it and free the library from
// inside a message the source's own pump dispatched, with the source's code
// still on the stack, or leave a window whose procedure is in the library.
// Pinned, the code stays until the process ends, as the Linux build's
// nodelete link keeps it; a host that only opens and closes the source can
// still unload it.
void PinSourceModule() {
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(&PinSourceModule), &pinned);
}

class Win32WindowPort final : public MainWindowPort {
 public:
  WindowRef Create(void* instance, WindowRef parent) override {
    // Any value a host passes is asked about, never dereferenced.
    const auto host = static_cast<HWND>(parent.native());
    const HWND owner = IsWindow(host) ? host : nullptr;
    const bool launcher = IsLauncherWindow(owner);
    const int language_offset = ChooseWindowLanguage();
    InitCommonControls();
    SkinnedWindowWin32* made =
        SkinnedWindowWin32::Create(static_cast<HINSTANCE>(instance), owner, launcher, language_offset);
    current_ = made != nullptr ? made->hwnd() : nullptr;
    if (current_ != nullptr) PinSourceModule();
    return Win32WindowRef(current_);
  }

  void Release() override {
    if (SkinnedWindowWin32* w = Current()) w->Release();
  }

  void Show(WindowRef window) override {
    if (SkinnedWindowWin32* w = SkinnedWindowWin32::FromHandle(window.native())) {
      ShowWindow(w->hwnd(), SW_SHOWNORMAL);
      UpdateWindow(w->hwnd());
    }
  }

  void Destroy(WindowRef window) override {
    SkinnedWindowWin32* w = SkinnedWindowWin32::FromHandle(window.native());
    if (w == nullptr) return;
    if (window == Win32WindowRef(current_)) current_ = nullptr;
    w->Destroy();
  }

  // The window's messages come to the thread that made it.
  bool ThreadOk() override {
    SkinnedWindowWin32* w = Current();
    return w == nullptr || GetWindowThreadProcessId(w->hwnd(), nullptr) == GetCurrentThreadId();
  }

  void SendCancel() override {
    if (SkinnedWindowWin32* w = Current()) return w->SendCommand(Command::kCancel);
    CloseSourceRequest();
  }

  // A Windows host hands over the MSG it took from its queue. The source
  // claims only what the main window's dialog manager takes (the window, its
  // controls, their keys); everything else, the pop-ups it owns included
  // (viewer, tooltips), is the host's to translate and dispatch, so that a
  // host's own accelerators and message filters see it.
  bool OfferEvent(void* host_event) override {
    auto* message = static_cast<MSG*>(host_event);
    SkinnedWindowWin32* w = Current();
    return message != nullptr && w != nullptr && IsDialogMessageA(w->hwnd(), message);
  }

 private:
  // The one window of the source that the host may still ask for, looked up
  // each time: the host's own window may have taken it down meanwhile.
  SkinnedWindowWin32* Current() const { return SkinnedWindowWin32::FromHandle(current_); }
  HWND current_ = nullptr;
};

}  // namespace

MainWindowPort* Win32MainWindow() {
  static Win32WindowPort port;
  return &port;
}
