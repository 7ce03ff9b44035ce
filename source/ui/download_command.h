// The download command the main window's download button runs. Qt-free.
#pragma once

#include "camera/download.h"

// OpenCamera, then DownloadPictures, with the wait cursor over both and the
// windows pumped between pictures. `owner` is the main window, owner of the
// messages the open and the download show. True when pictures were
// downloaded. A second download asked for while one runs (from the pump) is
// refused, as is a download with no store to write into; then the camera is
// not even opened. `failure`, when given, says why a download that found the
// camera returned false (None when OpenCamera failed: its message has told
// the user). `go_on`, when given, is asked between pictures (see
// DownloadPictures).
bool DownloadWithWaitCursor(void* owner, DownloadFailure* failure = nullptr, DownloadGoOn go_on = nullptr);

// True while DownloadWithWaitCursor runs.
bool DownloadRunning();
