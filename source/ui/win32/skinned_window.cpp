#include "ui/win32/skinned_window.h"

#include <commctrl.h>
#include <objbase.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/memory.h"
#include "resources/artwork_table.h"
#include "ui/rules/tooltip_text.h"
#include "ui/win32/adjustment_dialog.h"
#include "ui/win32/picture_button.h"
#include "ui/win32/quick_viewer.h"
#include "ui/win32/resource_art.h"
#include "ui/win32/skin.h"
#include "ui/win32/source_windows.h"
#include "ui/win32/window_placement.h"

namespace {

COLORREF ToColorRef(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

void FillWith(HDC dc, const RECT& rect, Rgb colour) {
  const HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void DrawCellFrame(HDC dc, const RECT& cell, Rgb colour) {
  const int w = cell.right - cell.left;
  const int h = cell.bottom - cell.top;
  const int t = kCellFrameWidth;
  const RECT sides[] = {{0, 0, w, t}, {0, h - t, w, h}, {0, 0, t, h}, {w - t, 0, w, h}};
  for (const RECT& side : sides) FillWith(dc, side, colour);
}

// A thumbnail block (40-byte header, then bottom-up 24-bit rows) at the
// cell's origin, clipped to the cell. Nothing for a block ReadThumbnail
// refuses.
void DrawThumbnail(HDC dc, const void* block, const RECT& cell) {
  const BitmapRows rows = ReadThumbnail(block);
  if (!rows) return;
  void* handle = const_cast<void*>(block);
  BlockLock lock(handle);
  if (!lock) return;
  BITMAPINFOHEADER header;
  std::memcpy(&header, lock.bytes(), sizeof header);
  const int32_t width = rows.width;
  const int32_t height = rows.height;
  BITMAPINFO info{};
  info.bmiHeader = header;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biClrUsed = 0;
  const int w = std::min<int>(width, cell.right - cell.left);
  const int h = std::min<int>(height, cell.bottom - cell.top);
  // Bottom-up rows: the picture's top rows are the block's last ones.
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, static_cast<int>(height - h), 0,
                    static_cast<UINT>(height), lock.bytes() + sizeof header, &info, DIB_RGB_COLORS);
}

// Answers a dialog message with a result of its own (a dialog procedure's
// return value is only a "handled" flag for most messages).
INT_PTR Answer(HWND window, LRESULT result) {
  SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace

SkinnedWindowWin32* SkinnedWindowWin32::Create(HINSTANCE instance, HWND owner, bool launcher_mode,
                                               int language_offset) {
  auto* window = new SkinnedWindowWin32(launcher_mode);
  window->creating_ = true;
  const HWND made = window->CreateModeless(instance, kMainWindowTemplate + language_offset, owner);
  window->creating_ = false;
  if (made != nullptr) return window;
  delete window;
  return nullptr;
}

SkinnedWindowWin32* SkinnedWindowWin32::FromHandle(void* handle) { return HostOf(static_cast<HWND>(handle)); }

SkinnedWindowWin32::SkinnedWindowWin32(bool launcher_mode) : commands_(*this, launcher_mode) {}

SkinnedWindowWin32::~SkinnedWindowWin32() {
  // The host's window that owned this one may have taken it down without a
  // release: the store must not outlive it.
  if (!commands_.Released()) ReleaseResources();
}

INT_PTR SkinnedWindowWin32::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      Start();
      return FALSE;  // no focus to a control: the window is not shown yet
    case WM_NCDESTROY:
      RemoveSourceWindow(hwnd_);
      // Taken down under a running command (its owner, the host's window,
      // went): the object stays until that command has unwound.
      if (sending_ > 0) {
        WindowGone();
      } else if (creating_) {
        hwnd_ = nullptr;  // Create lets the object go
      } else {
        delete this;
      }
      return FALSE;
    case WM_COMMAND:
      OnCommand(wparam, lparam);  // the window may be gone now
      return TRUE;
    case WM_DRAWITEM:
      return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)) ? TRUE : FALSE;
    case WM_ERASEBKGND:
      PaintSkin(reinterpret_cast<HDC>(wparam));
      return Answer(hwnd_, TRUE);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(hwnd_, &paint);
      if (!IsIconic(hwnd_)) PaintSkin(dc);
      EndPaint(hwnd_, &paint);
      return TRUE;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      if (pattern_brush_ == nullptr) return FALSE;
      const auto dc = reinterpret_cast<HDC>(wparam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 255));
      return reinterpret_cast<INT_PTR>(pattern_brush_);
    }
    case WM_NOTIFYFORMAT:
      // The tooltips ask in UTF-16: the tips speak every language whatever the code page.
      return Answer(hwnd_, NFR_UNICODE);
    case WM_NOTIFY:
      OnNotify(reinterpret_cast<NMHDR*>(lparam));
      return TRUE;
    case WM_LBUTTONDOWN:
      if (BeginDrag(drag_, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))) SetCapture(hwnd_);
      return TRUE;
    case WM_MOUSEMOVE:
      if (drag_.dragging) {
        RECT at;
        GetWindowRect(hwnd_, &at);
        const WindowPosition to = DragTarget(drag_, {at.left, at.top}, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        SetWindowPos(hwnd_, nullptr, to.left, to.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return TRUE;
    case WM_LBUTTONUP:
      if (drag_.dragging) {
        EndDrag(drag_);
        ReleaseCapture();
      }
      return TRUE;
    case WM_CAPTURECHANGED:
      EndDrag(drag_);
      return TRUE;
    default:
      return FALSE;
  }
}

void SkinnedWindowWin32::Start() {
  // The camera's discovery asks the system's device enumerator, a COM service.
  com_started_ = SUCCEEDED(CoInitialize(nullptr));
  holdings_.Take();
  AddSourceWindow(hwnd_);
  LoadSkin();
  hover_.emplace(hand_);
  BuildControls();
  tooltips_.Create(hwnd_);
  viewer_ = CreateQuickViewer(hwnd_);
  // The window is as large as its skin and cut to its shape.
  SetWindowPos(hwnd_, nullptr, 0, 0, skin_width_, skin_height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (const HRGN region = MakeSkinRegion(shape_)) {
    if (SetWindowRgn(hwnd_, region, FALSE) == 0) DeleteObject(region);
  }
  commands_.ShowState();
  CenterWindow(hwnd_);
  if (browse().launcher_mode) PostCommand(Command::kDownload);
}

void SkinnedWindowWin32::LoadSkin() {
  hand_ = LoadHandCursor();
  clip_marker_ = LoadArtBitmap(kClipMarker);
  pattern_ = LoadArtBitmap(kPatternBitmap);
  if (pattern_ != nullptr) pattern_brush_ = CreatePatternBrush(pattern_);
  skin_ = LoadArtBitmap(kSkinBitmap);
  const ArtworkEntry& entry = *FindArtwork(kSkinBitmap);
  skin_width_ = entry.width;
  skin_height_ = entry.height;
  BITMAP bitmap{};
  if (skin_ != nullptr && GetObjectA(skin_, sizeof bitmap, &bitmap) != 0) {
    skin_width_ = bitmap.bmWidth;
    skin_height_ = std::abs(bitmap.bmHeight);
    SkinBitmapRectangles(skin_, &shape_);
  }
  // Drawn once; every paint is one copy from it.
  const HDC screen = GetDC(hwnd_);
  skin_dc_ = CreateCompatibleDC(screen);
  ReleaseDC(hwnd_, screen);
  if (skin_dc_ != nullptr && skin_ != nullptr) skin_dc_previous_ = SelectObject(skin_dc_, skin_);
}

void SkinnedWindowWin32::BuildControls() {
  // In the order of the window's start: cells, then buttons, then labels.
  for (const DialogControl& c : kMainWindowControls) {
    // The template brings the controls; the table places them in pixels, in
    // every language's font.
    const HWND control = GetDlgItem(hwnd_, c.id);
    if (control == nullptr) continue;
    SetWindowPos(control, nullptr, c.rect.left, c.rect.top, c.rect.width, c.rect.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EnableWindow(control, c.enabled ? TRUE : FALSE);
    if (IsCellId(c.id)) cells_[static_cast<std::size_t>(CellIndex(c.id))] = control;
    if (IsPictureButtonId(c.id)) {
      const auto i = static_cast<std::size_t>(PictureButtonIndex(c.id));
      buttons_[i] = control;
      button_strips_[i] = LoadArtBitmap(c.bitmap);
    }
    if (c.hover_tracked) hover_->Track(control);
  }
}

void SkinnedWindowWin32::SendCommand(Command command, int control) {
  const HWND window = hwnd_;
  ++sending_;
  commands_.Send(command, control);
  if (--sending_ > 0) return;
  if (window_gone_) {
    delete this;  // the window went while the command ran; now nothing uses the object
    return;
  }
  // The host destroyed the window while this, the outermost command, ran:
  // now that it has unwound the window goes, and this object with it.
  if (destroy_pending_ && commands_.Released()) {
    destroy_pending_ = false;
    DestroyWindow(window);
  }
}

void SkinnedWindowWin32::WindowGone() {
  window_gone_ = true;
  destroy_pending_ = false;
  // The running download stops at its next picture, and the store and the
  // library go once it has unwound.
  commands_.Release();
  tooltips_.Destroy();
  hwnd_ = nullptr;
  buttons_.fill(nullptr);
  cells_.fill(nullptr);
}

void SkinnedWindowWin32::PostCommand(Command command) {
  PostMessageA(hwnd_, WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 0), 0);
}

void SkinnedWindowWin32::OnCommand(WPARAM wparam, LPARAM lparam) {
  // Clicks and what the window sends itself; every other notification is
  // the controls' own business.
  if (HIWORD(wparam) != 0) return;
  const Command command = ControlCommand(LOWORD(wparam));
  const int control = command == Command::kViewPicture ? GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) : 0;
  SendCommand(command, control);
}

void SkinnedWindowWin32::Destroy() {
  ShowWindow(hwnd_, SW_HIDE);
  Release();
  if (!commands_.Released()) {
    destroy_pending_ = true;  // the command that runs takes it down when it unwinds
    return;
  }
  DestroyWindow(hwnd_);
}

HWND SkinnedWindowWin32::ControlWindow(int id) const {
  if (IsPictureButtonId(id)) return buttons_[static_cast<std::size_t>(PictureButtonIndex(id))];
  if (IsCellId(id)) return cells_[static_cast<std::size_t>(CellIndex(id))];
  return nullptr;
}

void SkinnedWindowWin32::EnableControl(MainControlId id, bool enabled) {
  if (const HWND control = ControlWindow(ControlNumber(id))) EnableWindow(control, enabled ? TRUE : FALSE);
}

void SkinnedWindowWin32::ShowCounter(MainControlId id, const std::string& text) {
  SetDlgItemTextA(hwnd_, ControlNumber(id), text.c_str());
}

void SkinnedWindowWin32::RedrawCells() {
  for (HWND cell : cells_) {
    if (cell != nullptr) InvalidateRect(cell, nullptr, FALSE);
  }
}

void SkinnedWindowWin32::RedrawCellNow(int cell) {
  if (cell < 0 || cell >= kCellCount || cells_[static_cast<std::size_t>(cell)] == nullptr) return;
  InvalidateRect(cells_[static_cast<std::size_t>(cell)], nullptr, FALSE);
  UpdateWindow(cells_[static_cast<std::size_t>(cell)]);
}

void SkinnedWindowWin32::RunAdjustmentDialog() { ::RunAdjustmentDialog(hwnd_); }

void SkinnedWindowWin32::ViewItem(int item) { ViewItemInViewer(viewer_, item); }

bool SkinnedWindowWin32::OnDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType == ODT_BUTTON && IsPictureButtonId(static_cast<int>(item.CtlID))) {
    DrawPictureButton(item);
    return true;
  }
  if (item.CtlType == ODT_STATIC && IsCellId(static_cast<int>(item.CtlID))) {
    DrawCell(item);
    return true;
  }
  return false;
}

void SkinnedWindowWin32::DrawPictureButton(const DRAWITEMSTRUCT& item) {
  const HBITMAP strip = button_strips_[static_cast<std::size_t>(PictureButtonIndex(static_cast<int>(item.CtlID)))];
  const bool hovered = hover_ && hover_->IsHovered(item.hwndItem);
  if (::DrawPictureButton(item, strip, StripButtonKind::kPicture, hovered)) return;
  // Without its picture the button shows the skin beneath it.
  POINT origin{0, 0};
  MapWindowPoints(item.hwndItem, hwnd_, &origin, 1);
  if (skin_dc_ != nullptr) {
    BitBlt(item.hDC, 0, 0, item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top, skin_dc_,
           origin.x, origin.y, SRCCOPY);
  }
}

void SkinnedWindowWin32::DrawCell(const DRAWITEMSTRUCT& item) {
  const int cell = CellIndex(static_cast<int>(item.CtlID));
  const RECT area{0, 0, item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top};
  const MainWindowCommands::CellPaint paint = commands_.PaintOfCell(cell);
  if (paint.empty) {
    FillWith(item.hDC, area, kEmptyCellFill);
  } else {
    // Behind a picture that could not be made: the controls' background.
    if (pattern_brush_ != nullptr) FillRect(item.hDC, &area, pattern_brush_);
    DrawThumbnail(item.hDC, paint.thumbnail, area);
    if (paint.clip_marker) DrawBitmapAt(item.hDC, clip_marker_, 1, 1);
  }
  DrawCellFrame(item.hDC, area, paint.frame);
}

void SkinnedWindowWin32::PaintSkin(HDC dc) {
  if (skin_dc_ != nullptr && skin_ != nullptr) {
    BitBlt(dc, 0, 0, skin_width_, skin_height_, skin_dc_, 0, 0, SRCCOPY);
    return;
  }
  const RECT all{0, 0, skin_width_, skin_height_};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

void SkinnedWindowWin32::OnNotify(NMHDR* header) {
  if (header == nullptr || header->hwndFrom != tooltips_.window()) return;
  if (header->code != TTN_GETDISPINFOW && header->code != TTN_GETDISPINFOA) return;
  const int id = GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom));
  const std::string text = ToolTipText(id, browse().page_start);
  if (header->code == TTN_GETDISPINFOW) {
    AnswerTooltipText(header, text, &tip_text_);
  } else {
    AnswerTooltipTextAnsi(header, text, &tip_text_ansi_);
  }
}

void SkinnedWindowWin32::ReleaseNow() { ReleaseResources(); }

void SkinnedWindowWin32::ReleaseResources() {
  holdings_.LetGo();
  if (com_started_) CoUninitialize();
  com_started_ = false;
  tooltips_.Destroy();
  ReleaseQuickViewer(viewer_);
  viewer_ = nullptr;
  if (hover_) {
    for (MainControlId id : ReleaseUntrackOrder()) hover_->Untrack(ControlWindow(ControlNumber(id)));
  }
  commands_.thumbnails().Clear();
  if (skin_dc_ != nullptr) {
    if (skin_dc_previous_ != nullptr) SelectObject(skin_dc_, skin_dc_previous_);
    DeleteDC(skin_dc_);
  }
  skin_dc_ = nullptr;
  skin_dc_previous_ = nullptr;
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(skin_), static_cast<HGDIOBJ>(clip_marker_),
                         static_cast<HGDIOBJ>(pattern_), static_cast<HGDIOBJ>(pattern_brush_)}) {
    if (object != nullptr) DeleteObject(object);
  }
  skin_ = nullptr;
  clip_marker_ = nullptr;
  pattern_ = nullptr;
  pattern_brush_ = nullptr;
  for (HBITMAP& strip : button_strips_) {
    if (strip != nullptr) DeleteObject(strip);
    strip = nullptr;
  }
}
