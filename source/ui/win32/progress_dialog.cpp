// The progress dialog as a Win32 dialog from template 104: a thin shell over
// progress_layout, which holds its counting.
#include "ui/win32/progress_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/win32/own_window.h"
#include "platform/win32/wide_text.h"
#include "resources/control_ids.h"
#include "resources/language_state.h"
#include "resources/strings.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/resource_art.h"
#include "ui/win32/source_windows.h"
#include "ui/win32/window_host.h"
#include "ui/win32/window_placement.h"

namespace {

void ShowCount(HWND dialog, const ProgressState& count) {
  if (dialog == nullptr) return;
  SetDlgItemTextA(dialog, ControlNumber(ProgressControlId::kCounter), ProgressCounterText(count).c_str());
  const HWND bar = GetDlgItem(dialog, ControlNumber(ProgressControlId::kBar));
  SendMessageA(bar, PBM_SETRANGE32, 0, ProgressBarMaximum(count));
  SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(ProgressBarPosition(count)), 0);
}

// The dialog, one at a time, and what it counts, which outlives it.
class Win32ProgressUi final : public ProgressUi, public DialogHost<Win32ProgressUi> {
 public:
  void Open(WindowRef owner) override {
    Close();
    const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // Unicode, as the texts it shows.
    const HWND dialog = CreateModeless(SourceModule(), kProgressDialogTemplate, OwnWindow(owner));
    if (dialog == nullptr) return;
    AddSourceWindow(dialog);
    ShowCount(dialog, count_);
    ShowWindow(dialog, SW_SHOW);
    CenterWindow(dialog);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(dialog);
  }

  void Close() override {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }

  void Begin(int total) override {
    CountBegin(count_, total);
    ShowCount(hwnd_, count_);
  }

  void Step() override {
    CountStep(count_);
    ShowCount(hwnd_, count_);
  }

  WindowRef Window() override { return Win32WindowRef(hwnd_); }

  bool Pump() override { return PumpSourceMessages(); }

  const ProgressState& count() const { return count_; }
  void Forget() { count_ = {}; }

  INT_PTR OnMessage(UINT message, WPARAM, LPARAM) {
    switch (message) {
      case WM_INITDIALOG: {
        const std::string text =
            ResourceText(StringId::kPleaseWait, language_state.language_offset, kPleaseWaitChars);
        // Without the string the template's own "Please wait..." stays.
        if (!text.empty()) SetDlgItemTextW(hwnd_, ControlNumber(ProgressControlId::kText), WideFromUtf8(text).c_str());
        ShowWindow(hwnd_, SW_HIDE);  // the opener shows it
        return TRUE;
      }
      case WM_DESTROY:
        // Also when it goes with its owner, the main window.
        RemoveSourceWindow(hwnd_);
        hwnd_ = nullptr;
        return FALSE;
      default:
        // Escape, Enter and the rest are left to the dialog manager, which ends
        // nothing of a modeless dialog: the opener owns its life.
        return FALSE;
    }
  }

 private:
  ProgressState count_;
};

Win32ProgressUi& TheWin32Progress() {
  static Win32ProgressUi progress;
  return progress;
}

}  // namespace

ProgressUi* Win32Progress() { return &TheWin32Progress(); }

const ProgressState& Win32ProgressCount() { return TheWin32Progress().count(); }

void ForgetWin32ProgressCount() { TheWin32Progress().Forget(); }
