/*
 * Subclasses each tracked control by swapping in HoverProc. HoverProc finds its tracker through a
 * window property and the control's entry through subclasses_, handles the cursor, hover, leave,
 * right press and destruction, then forwards to the saved procedure. Track and Untrack keep the
 * registry, the property and the list in step.
 */
#include "ui/win32/hover_tracker.h"

#include <algorithm>

#include "ui/rules/command.h"

namespace {

// The window property that leads a tracked control back to its tracker.
constexpr const char* kTrackerProperty = "snapsrc.hover";

}  // namespace

// Each Untrack erases the last entry, so the loop ends once the list is empty.
HoverTrackerWin32::~HoverTrackerWin32() {
  while (!subclasses_.empty()) Untrack(subclasses_.back().control);
}

bool HoverTrackerWin32::Track(HWND control) {
  if (control == nullptr || !TrackHover(registry_, control)) return false;
  // The property is set before the procedure is swapped, so HoverProc can find this tracker from
  // the very first message.
  SetPropA(control, kTrackerProperty, this);
  // Replaced through the call of the control's own kind: an ANSI call would
  // turn a Unicode control ANSI, and its Chinese text into question marks.
  const auto previous = reinterpret_cast<WNDPROC>(
      (IsWindowUnicode(control) ? SetWindowLongPtrW : SetWindowLongPtrA)(
          control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HoverTrackerWin32::HoverProc)));
  // pending starts false, so the first mouse move asks for notifications.
  subclasses_.push_back({control, previous, false});
  return true;
}

void HoverTrackerWin32::Untrack(HWND control) {
  Subclass* entry = Find(control);
  if (entry == nullptr) return;
  // A destroyed control has no procedure or property left to restore, but its registry and list
  // entries still go.
  if (IsWindow(control)) {
    (IsWindowUnicode(control) ? SetWindowLongPtrW : SetWindowLongPtrA)(control, GWLP_WNDPROC,
                                                                       reinterpret_cast<LONG_PTR>(entry->previous));
    RemovePropA(control, kTrackerProperty);
  }
  UntrackHover(registry_, control);
  // entry points into subclasses_, so its index is its distance from data().
  subclasses_.erase(subclasses_.begin() + (entry - subclasses_.data()));
}

HoverTrackerWin32::Subclass* HoverTrackerWin32::Find(HWND control) {
  auto it = std::find_if(subclasses_.begin(), subclasses_.end(), [control](const Subclass& s) {
    return s.control == control;
  });
  return it == subclasses_.end() ? nullptr : &*it;
}

LRESULT CALLBACK HoverTrackerWin32::HoverProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* tracker = static_cast<HoverTrackerWin32*>(GetPropA(control, kTrackerProperty));
  Subclass* entry = tracker != nullptr ? tracker->Find(control) : nullptr;
  if (entry == nullptr) return 0;
  return tracker->Handle(*entry, message, wparam, lparam);
}

LRESULT HoverTrackerWin32::Handle(Subclass& entry, UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND control = entry.control;
  // These are copied out because Untrack during WM_NCDESTROY erases the entry, and the forwarding
  // call at the end still needs the old procedure.
  const WNDPROC previous = entry.previous;
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(hand_);
      return TRUE;
    case WM_MOUSEMOVE:
      if (!entry.pending) {
        // Asked once per pending request. A hover time of 1 millisecond makes the hover notice
        // arrive almost at once.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, control, 1};
        entry.pending = TrackMouseEvent(&track) != FALSE;
      }
      break;
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
      entry.pending = false;
      // The control is redrawn only when the registry's hovered state actually changed.
      if (SetHovered(registry_, control, message == WM_MOUSEHOVER)) InvalidateRect(control, nullptr, FALSE);
      break;
    case WM_RBUTTONDOWN:
      // The command is posted with the control in lparam, so the parent handles it after this
      // message returns. The press itself never reaches the control.
      PostMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<int>(Command::kViewPicture), 0),
                   reinterpret_cast<LPARAM>(control));
      return 0;
    case WM_NCDESTROY:
      // The control goes before its tracker let it go: nothing may lead here any more.
      Untrack(control);
      break;
    default:
      break;
  }
  // Every other message reaches the control's own procedure, through the call matching its
  // character set.
  return (IsWindowUnicode(control) ? CallWindowProcW : CallWindowProcA)(previous, control, message, wparam, lparam);
}
