// The quick viewer's commands, between the click and the drawing: what it
// shows, a new item, a zoom step, closing. A viewer window (Qt or Win32) owns
// one by value, forwards its clicks and closing here and draws what
// ViewerShell is told. Qt-free.
#pragma once

#include <string>

#include "ui/rules/viewer_rules.h"

// What a viewer window supplies to its commands: its toolkit's window and the
// drawing, nothing that decides.
class ViewerShell {
 public:
  virtual ~ViewerShell() = default;
  // The client area becomes `size`, the window is shown normally, brought to
  // the front with `title` as its caption.
  virtual void ShowAtSize(ShownSize size, const std::string& title) = 0;
  // Draws ViewerCommands::Picture again, later.
  virtual void Redraw() = 0;
  // Hides the window; what it holds stays.
  virtual void Hide() = 0;
};

class ViewerCommands {
 public:
  explicit ViewerCommands(ViewerShell& shell) : shell_(shell) {}
  // The picture held goes with the viewer.
  ~ViewerCommands();
  ViewerCommands(const ViewerCommands&) = delete;
  ViewerCommands& operator=(const ViewerCommands&) = delete;

  // Shows `picture`, a packed bitmap block owned from now on, at the current
  // step; null only drops the picture held, without hiding or redrawing.
  void Show(void* picture);
  // The right-clicked cell's item: for an item in the table the picture shown
  // before is dropped and the item shown, when it can be decoded (see
  // ViewerPicture); any other item changes nothing.
  void ViewItem(int item);
  // A click in the window: the left button zooms out, the right one in, and
  // the picture is shown again at the new step; at the end of the table it
  // beeps and nothing changes.
  void Click(bool left_button);
  // The window's close: back to 100 %, hidden, the picture kept.
  void Close();

  // What a paint draws, made afresh each time and never kept: a picture lives
  // in the viewer once, at its own size. Empty without a picture.
  ScreenPicture Picture() const;
  int step() const { return zoom_.step; }

 private:
  void Drop();

  ViewerShell& shell_;
  void* image_ = nullptr;  // a packed bitmap block
  ViewerZoom zoom_;
};
