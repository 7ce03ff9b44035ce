// The download the main window's download button runs: OpenCamera, then
// DownloadPictures, with the wait cursor over both and the windows pumped
// between pictures, and the camera's messages told. Qt-free.
#pragma once

#include "camera/download.h"
#include "platform/window_ref.h"

class DownloadCommand {
 public:
  // True when pictures were downloaded. `owner` owns the messages: "Digital
  // Camera not found!" or "No photo in Digital Camera!" when the open or the
  // download found nothing. A second download asked for while this one runs
  // (from the pump) is refused (Busy), as is one with no store to write into
  // (NoStore); then the camera is not even opened. When the open failed the
  // outcome's failure is None: its message has told the user. `outcome` may be
  // null; `go_on`, when given, is asked between pictures.
  bool Run(WindowRef owner, DownloadOutcome* outcome, const DownloadGoOn& go_on = {});

  bool Running() const { return running_; }

 private:
  bool running_ = false;
};
