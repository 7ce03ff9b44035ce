#include "ui/win32/wait_cursor.h"

#include <windows.h>

#include <vector>

namespace {

class Win32WaitCursorUi final : public WaitCursorUi {
 public:
  bool Show() override {
    shown_before_.push_back(SetCursor(LoadCursorA(nullptr, IDC_WAIT)));
    return true;
  }
  // Guards nest: each puts back what was there when it came.
  void Restore() override {
    if (shown_before_.empty()) return;
    SetCursor(shown_before_.back());
    shown_before_.pop_back();
  }

 private:
  std::vector<HCURSOR> shown_before_;
};

}  // namespace

WaitCursorUi* Win32WaitCursor() {
  static Win32WaitCursorUi cursor;
  return &cursor;
}
