/*
 * BeginDrag records the grabbed point, DragTarget shifts the window by the pointer's offset from
 * it, and EndDrag stops.
 */
#include "ui/rules/window_drag.h"

bool BeginDrag(WindowDrag& drag, int x, int y) {
  if (drag.dragging) return false;
  drag = WindowDrag{true, x, y};
  return true;
}

WindowPosition DragTarget(const WindowDrag& drag, WindowPosition window, int x, int y) {
  if (!drag.dragging) return window;
  // Grabbed at (10, 5) with the pointer now at (4, 5), a window at left 100 moves to 94.
  return {window.left + x - drag.grab_x, window.top + y - drag.grab_y};
}

void EndDrag(WindowDrag& drag) { drag.dragging = false; }
