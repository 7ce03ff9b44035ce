// What a person is told about the camera and the source: the system's
// messages for the outcomes the camera layer and the TWAIN core return. Those
// layers tell nobody themselves, so the SANE backend, which has no one to
// tell, takes the same outcomes as statuses. Qt-free; the boxes go through the
// platform's message box.
#pragma once

#include <string_view>

#include "platform/window_ref.h"

#include "camera/camera_commands.h"
#include "camera/download.h"

// "Digital Camera not found!" (an error) or "No photo in Digital Camera!" (a
// warning); nothing for an open that worked or a driver that gave no handle.
// No caption of its own: the platform's default title.
void TellOpenFailure(WindowRef owner, OpenFailure failure);

// "No photo in Digital Camera!" when the download counted nothing.
void TellNoPictures(WindowRef owner);

// There was no raw picture store to download into.
void TellNoStore(WindowRef owner);

// The camera stopped answering before its last picture; `arrived` pictures
// (photos and clips) are kept.
void TellDownloadStoppedEarly(WindowRef owner, int arrived);

// A failing TWAIN handler's error (twain/source_error.h), as the source's
// error box.
void TellSourceError(WindowRef owner, std::string_view text);
