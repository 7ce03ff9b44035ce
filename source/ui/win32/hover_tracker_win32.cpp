/*
 * Tracks hover with comctl32 subclassing. Each tracked control gets ControlProc under one id, with
 * the tracker as reference data, so no property or saved procedure is kept. The registry is the
 * only record of tracked controls, and Untrack removes a subclass only when the registry held that
 * control.
 */
#include "ui/win32/hover_tracker_win32.h"

#include <commctrl.h>

#include "ui/win32/resource_art.h"

namespace {

// One subclass id for every tracker: a control is tracked by one window only.
constexpr UINT_PTR kHoverSubclass = 0x5353;

}  // namespace

Win32HoverTracker::Win32HoverTracker(RightPress right_press, void* context)
    : right_press_(right_press), context_(context) {}

// Each pass untracks the registry's first entry until the count reaches zero.
Win32HoverTracker::~Win32HoverTracker() {
  while (registry_.count > 0) Untrack(static_cast<HWND>(const_cast<void*>(registry_.entries[0].control)));
}

bool Win32HoverTracker::Track(HWND control) {
  if (control == nullptr || !TrackHover(registry_, control)) return false;
  SetWindowSubclass(control, ControlProc, kHoverSubclass, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void Win32HoverTracker::Untrack(HWND control) {
  if (!UntrackHover(registry_, control)) return;
  // A destroyed control keeps its subclass call unremoved, but its registry entry still goes.
  if (IsWindow(control)) RemoveWindowSubclass(control, ControlProc, kHoverSubclass);
}

void Win32HoverTracker::Hover(HWND control, bool hovered) {
  if (SetHovered(registry_, control, hovered)) InvalidateRect(control, nullptr, FALSE);
}

LRESULT CALLBACK Win32HoverTracker::ControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                DWORD_PTR self_pointer) {
  auto* self = reinterpret_cast<Win32HoverTracker*>(self_pointer);
  switch (message) {
    case WM_SETCURSOR:
      // Only over the client area; the non-client parts keep their usual cursor.
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadHandCursor());
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      // The first move after entering marks the control hovered and asks for a leave notice only,
      // so no hover delay applies.
      if (!self->Hovered(control)) {
        TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE, control, 0};
        TrackMouseEvent(&leave);
        self->Hover(control, true);
      }
      break;
    case WM_MOUSELEAVE:
      self->Hover(control, false);
      break;
    case WM_RBUTTONDOWN:
      // With no handler, the press goes on to the control as usual.
      if (self->right_press_ != nullptr) {
        self->right_press_(control, self->context_);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // A control that goes before its window leaves no stale entry behind.
      self->Untrack(control);
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wparam, lparam);
}
