// The source's main window: a caption-less window cut to its skin, with nine
// thumbnail cells, eight picture buttons and four labels placed from the main
// window's control table. A thin shell: what its commands do lives in the
// Qt-free MainWindowCommands it owns by value, as do its drag and hover
// rules; it draws, turns input into commands and owns its Qt objects.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <vector>

#include "platform/qt/qt_host.h"
#include "resources/skin_region.h"
#include "ui/rules/command.h"
#include "ui/rules/hover_registry.h"
#include "ui/rules/main_window_commands.h"
#include "ui/rules/main_window_shell.h"
#include "ui/rules/window_drag.h"
#include "ui/rules/window_holdings.h"

class HoverTracker;
class PictureButton;
class QLabel;
class ThumbnailCell;

class SkinnedWindow final : public QWidget, private MainWindowShell {
 public:
  // `parent` is a trusted widget of the host, or null.
  SkinnedWindow(QWidget* parent, bool launcher_mode, int language_offset);
  ~SkinnedWindow() override;
  SkinnedWindow(const SkinnedWindow&) = delete;
  SkinnedWindow& operator=(const SkinnedWindow&) = delete;

  // Runs a command now (what the window sends itself); `control` is the
  // right-clicked control's id for Command::kViewPicture.
  void SendCommand(Command command, int control = 0) { commands_.Send(command, control); }
  // Queues a command for the event loop (what the window posts itself).
  void PostCommand(Command command, int control = 0);

  // MSG_DISABLEDS: frees what the window holds, at once when no command runs,
  // otherwise once the outermost command has unwound (a running download
  // stops at its next picture).
  void Release() { commands_.Release(); }
  // Then the window goes: deleted at once, or after the waiting release.
  void Destroy();
  // True while a release waits for a command to unwind.
  bool Unwinding() const { return commands_.Unwinding(); }

  const BrowseState& browse() const { return commands_.browse(); }
  // The skin's shape, as the rectangles of the region rule.
  const std::vector<RegionRect>& shape() const { return shape_; }
  // The control with template number `id`, as a script names it; null for none.
  QWidget* control(int id) const;
  QWidget* control(MainControlId id) const { return control(ControlNumber(id)); }
  const HoverRegistry& hover_registry() const;
  // The window as the lower layers hold it: its QWidget*.
  WindowRef Handle() override { return QtWindowRef(this); }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // MainWindowShell
  void EnableControl(MainControlId id, bool enabled) override;
  void ShowCounter(MainControlId id, const std::string& text) override;
  void RedrawCells() override;
  void RedrawCellNow(int cell) override;
  void RunAdjustmentDialog() override;
  void ViewItem(int item) override;
  void ReleaseNow() override;

  void BuildControls();
  void PaintCell(int cell, QPainter& painter);
  void ShowToolTip(QWidget* control, const QPoint& at);
  void ReleaseResources();

  int language_offset_;
  MainWindowCommands commands_;
  WindowDrag drag_;

  QPixmap skin_;
  QImage pattern_;
  QImage clip_marker_;
  QCursor hand_;
  std::vector<RegionRect> shape_;
  WindowHoldings holdings_;

  std::array<ThumbnailCell*, kCellCount> cells_{};
  std::array<PictureButton*, kPictureButtonCount> buttons_{};
  struct ControlEntry {
    QWidget* widget;
    int id;
  };
  std::vector<ControlEntry> controls_;  // the 17 controls and the 4 labels, in the table's order
  HoverTracker* hover_ = nullptr;
  QWidget* viewer_ = nullptr;
  bool destroy_pending_ = false;
};

// The window behind a handle of the TWAIN core; null for anything else.
SkinnedWindow* AsSkinnedWindow(WindowRef window);
