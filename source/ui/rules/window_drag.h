// Dragging the caption-less window by its surface: the grabbed point stays
// under the pointer. Pointer positions are signed client coordinates, so the
// arithmetic holds while the pointer is left of or above the window. Qt-free.
#pragma once

struct WindowDrag {
  bool dragging = false;
  int grab_x = 0;
  int grab_y = 0;
};

struct WindowPosition {
  int left;
  int top;
  bool operator==(const WindowPosition&) const = default;
};

// A left press on the surface at client (x, y). False, changing nothing, while
// a drag already runs.
bool BeginDrag(WindowDrag& drag, int x, int y);

// Where the window goes when the pointer is at client (x, y); the window
// itself while no drag runs.
WindowPosition DragTarget(const WindowDrag& drag, WindowPosition window, int x, int y);

void EndDrag(WindowDrag& drag);
