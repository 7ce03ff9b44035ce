// The download: every acceptable picture of the open camera, as raw sensor
// data, into the raw picture store, with the picture table rebuilt from
// record 0. Runs on the windows' thread; between pictures it hands control to
// the caller's pump so the windows stay alive.
#pragma once

#include <functional>

// Lets the windows' pending events through. The camera layer knows no windows,
// so whoever starts a download passes the user interface's pump in.
using DownloadPump = void (*)();

// Asked after every pump: false stops the download before its next picture
// (the window that started it is going away).
using DownloadGoOn = std::function<bool()>;

enum class DownloadFailure {
  None,
  NoPictures,  // nothing counted: the counts stay as they were
  NoStore,     // no raw picture store to write into, or not even the first picture
               // fitted in it: nothing is kept
  Busy,        // a download was already running (entered again from its pump)
  Stopped,     // told to stop between pictures: the table is empty
};

struct DownloadOutcome {
  DownloadFailure failure = DownloadFailure::None;
  // Pictures (photos and clips) in the new table.
  int arrived = 0;
  // The camera stopped answering before its last picture: what arrived until
  // then is kept, but the camera held more.
  bool camera_lost = false;
  // The store could not take the next picture (its disk is full): what
  // arrived until then is kept, and the picture that did not fit is gone
  // from the store.
  bool store_full = false;
};

// Needs the connection OpenCamera left open and camera_picture_count >= 1;
// always leaves the connection closed and the camera back in normal mode. True
// when at least one picture was downloaded; then picture_count, item_count and
// the photo and clip counts describe the new table, and picture_dir is where
// decoding reads. `pump` may be null. `outcome`, when given, says what
// happened, and why a download returned false. `go_on` may be empty.
bool DownloadPictures(DownloadPump pump, DownloadOutcome* outcome = nullptr, const DownloadGoOn& go_on = {});
