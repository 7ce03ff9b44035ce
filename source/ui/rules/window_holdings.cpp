#include "ui/rules/window_holdings.h"

#include <algorithm>

#include "camera/imaging_library.h"
#include "camera/picture_table.h"
#include "platform/memory.h"

namespace {

// The window whose start loaded the library and made the store now in use.
const WindowHoldings* holder = nullptr;

}  // namespace

WindowHoldings::~WindowHoldings() {
  if (holder == this) holder = nullptr;
}

void WindowHoldings::Take() {
  holder = this;
  taken_ = true;
  LoadImagingLibrary();
  CreatePictureStore();
  own_store_ = picture_store;
}

void WindowHoldings::LetGo() {
  if (!taken_) return;
  taken_ = false;
  if (holder != this) {
    // A newer window holds the store now: only this window's own folder goes.
    DeletePictureStore(own_store_);
    return;
  }
  holder = nullptr;
  UnloadImagingLibrary();
  DeletePictureStore();
  const int n = std::min<int>(std::max(picture_table.picture_count, 0), kMaxPictures);
  for (int i = 0; i < n; ++i) {
    PictureRecord& record = picture_table.records[i];
    if (record.buffer != nullptr) FreeBlock(record.buffer);
    record.buffer = nullptr;
  }
  // The store the table described is gone: the next window starts empty
  // instead of paging through pictures it cannot read.
  ResetPictureTable();
}
