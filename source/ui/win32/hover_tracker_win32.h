// The Win32 side of a window's hover registry, which the window owns: every
// tracked control is subclassed so that it shows the hand cursor, is marked
// hovered while the pointer is on it (TrackMouseEvent tells when it leaves)
// and is drawn again on each change, and a right press on it goes to the
// owner's handler instead of the control.
#pragma once

#include <windows.h>

#include "ui/rules/hover_registry.h"

class Win32HoverTracker {
 public:
  // Called for a right press on a tracked control; null: the control keeps it.
  using RightPress = void (*)(HWND control, void* context);

  explicit Win32HoverTracker(RightPress right_press = nullptr, void* context = nullptr);
  ~Win32HoverTracker();
  Win32HoverTracker(const Win32HoverTracker&) = delete;
  Win32HoverTracker& operator=(const Win32HoverTracker&) = delete;

  // Puts the control under tracking (the registry's rules apply): false when
  // the registry refused it (null, tracked already, full).
  bool Track(HWND control);
  void Untrack(HWND control);
  bool Hovered(HWND control) const { return IsHovered(registry_, control); }
  const HoverRegistry& registry() const { return registry_; }

 private:
  static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                      DWORD_PTR self);
  void Hover(HWND control, bool hovered);

  HoverRegistry registry_;
  RightPress right_press_;
  void* context_;
};
