// What a person is told about the camera: the system's messages for the
// outcomes the camera layer returns. The camera layer itself tells nobody, so
// the SANE backend, which has no one to tell, takes the same outcomes as
// statuses. Qt-free; the boxes go through the platform's message box.
#pragma once

#include "camera/camera_commands.h"
#include "camera/download.h"

// "Digital Camera not found!" (an error) or "No photo in Digital Camera!" (a
// warning); nothing for an open that worked or a driver that gave no handle.
// No caption of its own: the platform's default title.
void TellOpenFailure(void* owner, OpenFailure failure);

// "No photo in Digital Camera!" when the download counted nothing.
void TellNoPictures(void* owner);

// There was no raw picture store to download into.
void TellNoStore(void* owner);

// The camera stopped answering before its last picture; `arrived` pictures
// (photos and clips) are kept.
void TellDownloadStoppedEarly(void* owner, int arrived);
