/*
 * Returns each camera-layer library to its state at load through that library's own reset, the
 * channel first so its driver is let go before the rest.
 */
#include "camera/camera_process_state.h"

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/settings.h"

void ResetCameraProcessState() {
  ResetCameraChannel();
  ResetCameraState();
  ResetPictureTable();
  ResetPictureStore();
  ResetImagingLibrary();
  ResetImageAdjustments();
  ResetSettings();
}
