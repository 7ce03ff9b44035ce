// What a main window's start makes for the source as a whole: the imaging
// library and the raw picture store, and with the store the picture table
// that describes it. A host may enable the source again while an earlier
// window still unwinds its command; that window's late release must leave the
// newer window's library, store and table alone. Both shells hold one by
// value. Qt-free.
#pragma once

#include "camera/picture_store.h"

class WindowHoldings {
 public:
  WindowHoldings() = default;
  WindowHoldings(const WindowHoldings&) = delete;
  WindowHoldings& operator=(const WindowHoldings&) = delete;
  ~WindowHoldings();

  // Window start: loads the imaging library, makes the store; this window
  // holds both from now on.
  void Take();
  // Release: this window's own store goes; the library, the table's buffers
  // and the table itself go too while no newer window took them over. Once.
  void LetGo();

 private:
  bool taken_ = false;
  PictureStoreState own_store_{};  // the store this window's start made
};
