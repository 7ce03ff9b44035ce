// The source's main window on Windows: a caption-less modeless dialog from
// template 101 (+ the language offset) cut to its skin by a window region,
// with nine owner-drawn thumbnail cells, eight owner-drawn picture buttons and
// four labels, placed in pixels from the main window's control table. A thin shell like
// the Qt one: what its commands do lives in the MainWindowCommands it owns by
// value, as do its drag and hover rules; it draws, turns messages into
// commands and owns its GDI objects.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/own_window.h"
#include "resources/dialog_templates.h"
#include "resources/skin_region.h"
#include "ui/rules/command.h"
#include "ui/rules/main_window_commands.h"
#include "ui/rules/main_window_shell.h"
#include "ui/rules/window_drag.h"
#include "ui/rules/window_holdings.h"
#include "ui/win32/hover_tracker.h"
#include "ui/win32/tooltips.h"
#include "ui/win32/window_host.h"

class SkinnedWindowWin32 final : public DialogHost<SkinnedWindowWin32>, private MainWindowShell {
 public:
  // Makes the window from template 101 + `language_offset` of `instance`,
  // owned by `owner` (a window of the host, or null); null when the dialog
  // could not be made.
  static SkinnedWindowWin32* Create(HINSTANCE instance, HWND owner, bool launcher_mode, int language_offset);
  // The window behind a handle; null for anything else.
  static SkinnedWindowWin32* FromHandle(void* handle);

  SkinnedWindowWin32(const SkinnedWindowWin32&) = delete;
  SkinnedWindowWin32& operator=(const SkinnedWindowWin32&) = delete;

  // Runs a command now; `control` is the right-clicked control's id for
  // Command::kViewPicture. Once the host destroyed the window while this
  // command ran, the window is gone when it returns.
  void SendCommand(Command command, int control = 0);
  // Queues a command for the host's message loop (what the window posts itself).
  void PostCommand(Command command);

  // MSG_DISABLEDS: frees what the window holds, at once when no command runs,
  // otherwise once the outermost command has unwound.
  void Release() { commands_.Release(); }
  // Then the window goes: at once, or when the waiting release has happened.
  void Destroy();
  bool Unwinding() const { return commands_.Unwinding(); }

  const BrowseState& browse() const { return commands_.browse(); }
  const std::vector<RegionRect>& shape() const { return shape_; }
  const HoverRegistry& hover_registry() const { return hover_->registry(); }

 private:
  explicit SkinnedWindowWin32(bool launcher_mode);
  ~SkinnedWindowWin32() override;

  friend class DialogHost<SkinnedWindowWin32>;
  INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

  // MainWindowShell
  WindowRef Handle() override { return Win32WindowRef(hwnd_); }
  void EnableControl(MainControlId id, bool enabled) override;
  void ShowCounter(MainControlId id, const std::string& text) override;
  void RedrawCells() override;
  void RedrawCellNow(int cell) override;
  void RunAdjustmentDialog() override;
  void ViewItem(int item) override;
  void ReleaseNow() override;

  void Start();
  void LoadSkin();
  void BuildControls();
  void OnCommand(WPARAM wparam, LPARAM lparam);
  bool OnDrawItem(const DRAWITEMSTRUCT& item);
  void DrawPictureButton(const DRAWITEMSTRUCT& item);
  void DrawCell(const DRAWITEMSTRUCT& item);
  void PaintSkin(HDC dc);
  void OnNotify(NMHDR* header);
  void ReleaseResources();
  // A button's or a cell's window; null for other ids and once the window went.
  HWND ControlWindow(int id) const;
  void WindowGone();

  MainWindowCommands commands_;
  WindowHoldings holdings_;
  WindowDrag drag_;
  bool com_started_ = false;
  bool creating_ = false;  // the dialog is being made: a window gone meanwhile leaves the object to Create
  bool destroy_pending_ = false;
  int sending_ = 0;           // commands running, nested through the pump
  bool window_gone_ = false;  // the window was destroyed while one ran

  HBITMAP skin_ = nullptr;
  HDC skin_dc_ = nullptr;
  HGDIOBJ skin_dc_previous_ = nullptr;
  int skin_width_ = 0;
  int skin_height_ = 0;
  std::vector<RegionRect> shape_;
  HBITMAP pattern_ = nullptr;
  HBRUSH pattern_brush_ = nullptr;
  HBITMAP clip_marker_ = nullptr;
  HCURSOR hand_ = nullptr;
  std::array<HBITMAP, kPictureButtonCount> button_strips_{};
  std::array<HWND, kPictureButtonCount> buttons_{};
  std::array<HWND, kCellCount> cells_{};
  std::optional<HoverTrackerWin32> hover_;
  MainWindowTooltips tooltips_;
  std::wstring tip_text_;  // what the tooltip shows, kept while it shows it
  std::string tip_text_ansi_;
  HWND viewer_ = nullptr;
};
