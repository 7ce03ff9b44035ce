/*
 * Holds at most one decoded block: a new picture replaces it, and it is freed on a drop or when
 * the viewer is destroyed. Zoom state lives in zoom_, and Show sizes the window to the zoomed size
 * before asking for a redraw.
 */
#include "ui/rules/viewer_commands.h"

#include "camera/packed_bitmap.h"
#include "platform/memory.h"

ViewerCommands::~ViewerCommands() { Drop(); }

void ViewerCommands::Drop() {
  if (image_ != nullptr) FreeBlock(image_);
  image_ = nullptr;
}

void ViewerCommands::Show(void* picture) {
  if (picture == nullptr) return Drop();
  shell_.ShowAtSize(ZoomedSize(BitmapWidth(picture), BitmapHeight(picture), zoom_.step), ViewerTitle(zoom_.step));
  // Showing the block already held again, as a zoom click does, must not free it.
  if (picture != image_) {
    Drop();
    image_ = picture;
  }
  shell_.Redraw();
}

void ViewerCommands::ViewItem(int item) {
  if (!ViewableItem(item)) return;
  // The old picture is dropped before decoding, so a failed decode leaves the viewer without a
  // picture.
  Show(nullptr);
  if (void* picture = ViewerPicture(item)) Show(picture);
}

void ViewerCommands::Click(bool left_button) {
  // Only a step that changed shows the picture again.
  if (ZoomByClick(zoom_, left_button)) Show(image_);
}

void ViewerCommands::Close() {
  ResetZoom(zoom_);
  shell_.Hide();
}

ScreenPicture ViewerCommands::Picture() const {
  if (image_ == nullptr) return {};
  // The block is a handle on Windows, read while locked.
  const BlockLock lock(image_);
  // A block that will not lock gives an empty picture.
  return lock ? ZoomedPicture(lock.bytes(), BlockSize(image_), zoom_.step) : ScreenPicture{};
}
