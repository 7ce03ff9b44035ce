/*
 * Paints one owner-drawn button from a strip bitmap. The frame's left edge comes from the item's
 * pressed and disabled bits and the hover flag, through the frame rules. The button is composed in
 * an off-screen bitmap: the parent's background first, then the alpha-blended frame, then white
 * centred text for labelled buttons. The result reaches the item's DC in a single copy. Each
 * helper puts back every DC setting it changes.
 */
#include "ui/win32/picture_button.h"

#include <algorithm>
#include <string>

#include "ui/rules/adjustment_rules.h"
#include "ui/rules/button_frame.h"

namespace {

// The strip's left edge for the item's state; -1 draws nothing.
int FrameLeft(const DRAWITEMSTRUCT& item, int strip_width, StripButtonKind kind, bool hovered) {
  // Both flags come from the item's state bits that Windows sets for this draw request.
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  // Labelled strips map the three flags straight to an edge; picture strips first pick a frame,
  // then turn it into its edge.
  if (kind == StripButtonKind::kLabelled) return StripFrameLeft(strip_width, pressed, disabled, hovered);
  return ButtonFrameLeft(strip_width, ChooseButtonFrame(pressed, disabled, hovered));
}

// What lies beneath the button: its parent erases its background into `dc`
// with the origin moved to the button's place.
void PaintParentBackground(HWND button, HDC dc) {
  HWND parent = GetParent(button);
  if (parent == nullptr) return;
  POINT origin = {0, 0};
  // The button's corner in the parent's client coordinates; a button at (40, 12) in its parent
  // gives origin (40, 12).
  MapWindowPoints(button, parent, &origin, 1);
  // Patterns keep their alignment with the parent's own painting.
  POINT previous_origin, previous_brush;
  // With the window origin at (40, 12), what the parent paints at (40, 12) lands at the canvas's
  // (0, 0), so only the part beneath the button is kept.
  SetWindowOrgEx(dc, origin.x, origin.y, &previous_origin);
  SetBrushOrgEx(dc, -origin.x, -origin.y, &previous_brush);
  SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  // Restored in reverse order of setting.
  SetBrushOrgEx(dc, previous_brush.x, previous_brush.y, nullptr);
  SetWindowOrgEx(dc, previous_origin.x, previous_origin.y, nullptr);
}

void DrawLabel(HWND button, HDC dc, RECT area) {
  const int length = GetWindowTextLengthW(button);
  if (length <= 0) return;
  // One extra character for the terminator GetWindowTextW writes; the resize then keeps only the
  // characters it copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(button, text.data(), length + 1)));
  // A null font leaves the DC's current font in use.
  auto* font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
  HGDIOBJ old_font = font != nullptr ? SelectObject(dc, font) : nullptr;
  const COLORREF old_colour = SetTextColor(dc, RGB(255, 255, 255));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  // DT_VCENTER takes effect only with DT_SINGLELINE; DT_NOPREFIX shows an ampersand as itself.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_colour);
  if (old_font != nullptr) SelectObject(dc, old_font);
}

}  // namespace

bool DrawPictureButton(const DRAWITEMSTRUCT& item, HBITMAP strip, StripButtonKind kind, bool hovered) {
  BITMAP bits;
  // Per-pixel alpha blending needs 32-bit pixels, so any other depth is refused.
  if (strip == nullptr || GetObjectW(strip, sizeof bits, &bits) != sizeof bits || bits.bmBitsPixel != 32) return false;
  const int left = FrameLeft(item, static_cast<int>(bits.bmWidth), kind, hovered);
  if (left < 0) return true;  // a disabled labelled button shows nothing

  const RECT& area = item.rcItem;
  const int width = area.right - area.left, height = area.bottom - area.top;
  // A request with an empty item rectangle is answered without drawing.
  if (width <= 0 || height <= 0) return true;
  // Composed off screen, then copied once: no flicker of the bare background.
  HDC canvas = CreateCompatibleDC(item.hDC);
  HBITMAP surface = CreateCompatibleBitmap(item.hDC, width, height);
  HDC source = CreateCompatibleDC(item.hDC);
  // Whatever was made before the failure is freed.
  if (canvas == nullptr || surface == nullptr || source == nullptr) {
    if (canvas != nullptr) DeleteDC(canvas);
    if (source != nullptr) DeleteDC(source);
    if (surface != nullptr) DeleteObject(surface);
    return false;
  }
  // The previous objects go back in before deletion, because a bitmap still selected into a DC
  // cannot be deleted.
  HGDIOBJ old_surface = SelectObject(canvas, surface);
  HGDIOBJ old_strip = SelectObject(source, strip);

  PaintParentBackground(item.hwndItem, canvas);
  // The button's size limits the copy to one frame.
  const int frame_width = static_cast<int>(bits.bmWidth) / (kind == StripButtonKind::kLabelled ? 3 : 4);
  // A button wider than one frame shows the parent's background to the frame's right.
  const int drawn_width = std::min(width, frame_width), drawn_height = std::min(height, static_cast<int>(bits.bmHeight));
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Constant alpha 255 with AC_SRC_ALPHA blends by each pixel's own alpha, which is why the strip
  // must be premultiplied.
  AlphaBlend(canvas, 0, 0, drawn_width, drawn_height, source, left, 0, drawn_width, drawn_height, blend);
  if (kind == StripButtonKind::kLabelled) DrawLabel(item.hwndItem, canvas, RECT{0, 0, width, height});
  BitBlt(item.hDC, area.left, area.top, width, height, canvas, 0, 0, SRCCOPY);

  SelectObject(source, old_strip);
  SelectObject(canvas, old_surface);
  DeleteDC(source);
  DeleteDC(canvas);
  DeleteObject(surface);
  return true;
}
