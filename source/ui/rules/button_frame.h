// Which frame of its four-frame strip a picture button shows: first match
// wins, pressed, then disabled, then hovered, else normal. Qt-free.
#pragma once

enum class ButtonLook { kNormal = 0, kHovered = 1, kPressed = 2, kDisabled = 3 };

constexpr ButtonLook ChooseButtonLook(bool pressed, bool disabled, bool hovered) {
  if (pressed) return ButtonLook::kPressed;
  if (disabled) return ButtonLook::kDisabled;
  if (hovered) return ButtonLook::kHovered;
  return ButtonLook::kNormal;
}

// The strip's column where the frame starts (integer division, as the strip
// may be any width).
constexpr int ButtonFrameLeft(int strip_width, ButtonLook look) {
  return static_cast<int>(look) * strip_width / 4;
}
