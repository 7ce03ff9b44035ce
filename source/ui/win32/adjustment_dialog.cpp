// The image adjustment dialog as a Win32 dialog from template 103: a thin
// shell over adjustment_rules, which holds what its controls do.
#include "ui/win32/adjustment_dialog.h"

#include <commctrl.h>

#include "platform/win32/own_window.h"
#include "resources/artwork_table.h"
#include "resources/dialog_templates.h"
#include "resources/language_state.h"
#include "ui/rules/adjustment_rules.h"
#include "ui/win32/dialog_layout.h"
#include "ui/win32/hover_tracker.h"
#include "ui/win32/picture_button.h"
#include "ui/win32/resource_art.h"
#include "ui/win32/window_host.h"
#include "ui/win32/window_placement.h"

namespace {

constexpr COLORREF kDialogTextColour = RGB(0, 0, 255);

// The buttons drawn from strip 402, OK first.
constexpr AdjustControlId kStripButtons[] = {AdjustControlId::kOkButton, AdjustControlId::kDefaultButton};

HWND Item(HWND dialog, AdjustControlId id) { return GetDlgItem(dialog, ControlNumber(id)); }

// What the dialog holds while it is open.
struct AdjustmentDialog final : DialogHost<AdjustmentDialog> {
  const DialogTemplate* layout = nullptr;
  AdjustmentDialogState state;
  HoverTrackerWin32 hover{LoadHandCursor()};
  HBITMAP strip = nullptr;    // 402, three frames
  HBRUSH pattern = nullptr;   // the skin's pattern behind everything

  INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
};

void ShowControls(HWND dialog, const AdjustmentControls& shown) {
  for (const SliderShown& s : SlidersShown(shown)) {
    const HWND slider = Item(dialog, s.slider);
    SendMessageA(slider, TBM_SETPAGESIZE, 0, 1);
    SendMessageA(slider, TBM_SETLINESIZE, 0, 1);
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(kAdjustmentMinimum, kAdjustmentMaximum));
    SendMessageA(slider, TBM_SETPOS, TRUE, s.value);
    SetDlgItemInt(dialog, ControlNumber(s.label), static_cast<UINT>(s.value), FALSE);
  }
  const int box = ControlNumber(AdjustControlId::kIncreaseResolutionBox);
  if (shown.check_box_shown) CheckDlgButton(dialog, box, shown.check_box_marked);
  ShowWindow(GetDlgItem(dialog, box), shown.check_box_shown ? SW_SHOW : SW_HIDE);
  const int high = ControlNumber(AdjustControlId::kHighQualityRadio);
  const int normal = ControlNumber(AdjustControlId::kNormalQualityRadio);
  CheckRadioButton(dialog, high, normal, shown.high_quality ? high : normal);
}

void Refresh(HWND dialog, AdjustmentDialog& self) {
  ShowControls(dialog, RefreshAdjustments(self.state));
}

void Start(HWND dialog, AdjustmentDialog& self) {
  PlaceDialogControls(dialog, *self.layout);
  CenterWindow(dialog);
  // Command 2 has no control of its own, so only 1 and 108 are tracked.
  for (AdjustControlId id : kStripButtons) self.hover.Track(Item(dialog, id));
  self.strip = LoadArtBitmap(kDialogButtonStrip);
  BITMAP strip = {};
  if (self.strip != nullptr && GetObjectA(self.strip, sizeof strip, &strip) != 0) {
    for (AdjustControlId id : kStripButtons) {
      SetWindowPos(Item(dialog, id), nullptr, 0, 0, strip.bmWidth / 3, strip.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (HBITMAP pattern = LoadArtBitmap(kPatternBitmap)) {
    self.pattern = CreatePatternBrush(pattern);
    DeleteObject(pattern);  // the brush keeps its own copy
  }
  Refresh(dialog, self);
}

// 108, then 1: the reverse of tracking; then the pictures go.
void Finish(HWND dialog, AdjustmentDialog& self) {
  for (AdjustControlId id : {AdjustControlId::kDefaultButton, AdjustControlId::kOkButton}) {
    self.hover.Untrack(Item(dialog, id));
  }
  if (self.strip != nullptr) DeleteObject(self.strip);
  if (self.pattern != nullptr) DeleteObject(self.pattern);
  self.strip = nullptr;
  self.pattern = nullptr;
}

void SliderMoved(HWND dialog, AdjustmentDialog& self, HWND slider) {
  const int id = GetDlgCtrlID(slider);
  const int position = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
  for (const SliderShown& s : SlidersShown(MoveAdjustment(self.state, id, position))) {
    if (ControlNumber(s.slider) == id) SetDlgItemInt(dialog, ControlNumber(s.label), static_cast<UINT>(s.value), FALSE);
  }
}

void Run(HWND dialog, AdjustmentDialog& self, Command command) {
  switch (RunAdjustmentCommand(self.state, command)) {
    case AdjustmentAfter::kStay:
      break;
    case AdjustmentAfter::kRefresh:
      Refresh(dialog, self);
      break;
    case AdjustmentAfter::kClose:
      Finish(dialog, self);
      // Whichever way it closes, the dialog ends with result 1.
      EndDialog(dialog, static_cast<INT_PTR>(Command::kOk));
      break;
  }
}

// Blue text on the skin's pattern, which lines up across the controls as if
// painted once over the whole dialog.
INT_PTR Colour(HWND dialog, const AdjustmentDialog& self, HDC dc, HWND control) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kDialogTextColour);
  if (control != dialog) {
    POINT origin = {0, 0};
    MapWindowPoints(control, dialog, &origin, 1);
    SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
  }
  return reinterpret_cast<INT_PTR>(self.pattern != nullptr ? self.pattern : GetSysColorBrush(COLOR_BTNFACE));
}

INT_PTR AdjustmentDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND dialog = hwnd_;
  switch (message) {
    case WM_INITDIALOG:
      Start(dialog, *this);
      return TRUE;  // the dialog manager sets the default focus
    case WM_HSCROLL:
      // Every kind of move, the thumb's drag included, lands here.
      if (lparam != 0) SliderMoved(dialog, *this, reinterpret_cast<HWND>(lparam));
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) Run(dialog, *this, ControlCommand(LOWORD(wparam)));
      return TRUE;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      return DrawPictureButton(item, strip, StripButtonKind::kLabelled, hover.IsHovered(item.hwndItem));
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return Colour(dialog, *this, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_DESTROY:
      Finish(dialog, *this);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunAdjustmentDialog(HWND main_window) {
  int language_offset = 0;
  AdjustmentDialog self;
  self.layout = FindDialogTemplate(kAdjustDialogTemplate + language_state.language_offset, &language_offset);
  if (self.layout == nullptr) return;
  const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  // A Unicode dialog: an ANSI one would pass the Chinese templates' texts
  // through the machine's code page and show question marks.
  self.RunModal(SourceModule(), kAdjustDialogTemplate + language_offset, OwnWindow(main_window));
}
