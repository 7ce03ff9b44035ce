// Hover tracking for a window's controls: each tracked control's window
// procedure is replaced by one that shows the hand, asks for hover and leave
// notifications (TrackMouseEvent), redraws the control when they come and
// turns a right click into Command::kViewPicture posted to the control's
// parent. Which control is hovered lives in the Qt-free HoverRegistry, the
// same rule the Qt shell feeds.
#pragma once

#include <windows.h>

#include <vector>

#include "ui/rules/hover_registry.h"

class HoverTrackerWin32 {
 public:
  explicit HoverTrackerWin32(HCURSOR hand) : hand_(hand) {}
  ~HoverTrackerWin32();
  HoverTrackerWin32(const HoverTrackerWin32&) = delete;
  HoverTrackerWin32& operator=(const HoverTrackerWin32&) = delete;

  // False when the control is null, already tracked or the registry is full.
  bool Track(HWND control);
  // Gives the control its own window procedure back.
  void Untrack(HWND control);
  bool IsHovered(HWND control) const { return ::IsHovered(registry_, control); }
  const HoverRegistry& registry() const { return registry_; }

 private:
  struct Subclass {
    HWND control;
    WNDPROC previous;
    bool pending;  // a hover or leave notification was asked for and has not come
  };
  static LRESULT CALLBACK HoverProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(Subclass& entry, UINT message, WPARAM wparam, LPARAM lparam);
  Subclass* Find(HWND control);

  HCURSOR hand_;
  HoverRegistry registry_;
  std::vector<Subclass> subclasses_;
};
