// Which frame of its four-frame strip a picture button shows: first match
// wins, pressed, then disabled, then hovered, else normal. Qt-free.
#pragma once

#include "resources/artwork_table.h"

constexpr ButtonFrame ChooseButtonFrame(bool pressed, bool disabled, bool hovered) {
  if (pressed) return ButtonFrame::kPressed;
  if (disabled) return ButtonFrame::kDisabled;
  if (hovered) return ButtonFrame::kHovered;
  return ButtonFrame::kNormal;
}

// The strip's column where the frame starts (integer division, as the strip
// may be any width).
constexpr int ButtonFrameLeft(int strip_width, ButtonFrame frame) {
  return static_cast<int>(frame) * strip_width / 4;
}
