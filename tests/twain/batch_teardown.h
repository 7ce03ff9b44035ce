// What a batch after a real download leaves behind: the main window, the
// progress dialog, the loaded imaging library, the picture store and the
// source's TWAIN state. Every such test drops all of it before the next.
#pragma once

#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/camera_process_state.h"
#include "platform/main_window_port.h"
#include "platform/progress.h"
#include "twain/capability_table.h"
#include "twain/twain_process_state.h"
#include "twain/source_state.h"
#include "twain/transfer_state.h"

inline void DropBatchAndStore() {
  if (source_state.main_window != nullptr) {
    ReleaseMainWindow();
    DestroyMainWindow(source_state.main_window);
  }
  CloseProgressDialog();
  DeletePictureStore();
  ResetCameraProcessState();
  ResetTwainProcessState();
}
