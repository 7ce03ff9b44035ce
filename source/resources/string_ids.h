// The names of the string table's entries (resources/string_table.h), with
// the table's own numbers. A text in another language sits at the id plus
// that language's offset (resources/strings.h). Qt-free.
#pragma once

enum class StringId : int {
  // The source's identity, the same in every language.
  kManufacturer = 0,
  kProductFamily = 1,
  kProductName = 2,
  kVersionInfo = 3,

  // The window's texts.
  kDownloadPhotos = 110,  // the download button's tooltip
  kPhoto = 111,           // "Photo" in a picture's tooltip
  kPreviousPage = 112,    // tooltips of buttons 121..127, in their order
  kNextPage = 113,
  kTransferPhotos = 114,
  kClose = 115,
  kSelectAllPhotos = 116,
  kEditImage = 117,
  kSavePhotos = 118,  // also the caption of the save command's messages
  kPleaseWait = 119,
  kReplaceQuestion = 120,  // a format: the path
  kSavedCompletely = 121,
  kCameraNotFound = 122,
  kNoPhotoInCamera = 123,
  kNotSaved = 124,  // a format: files saved, files not saved, the first of those, why
  kNoRoomForPhotos = 125,
  kDownloadStoppedEarly = 126,  // a format: the pictures that arrived
  kPictureUnreadable = 127,     // why a file was not saved when the system gave no reason
};

// The table's number of `id` in the language of `language_offset`.
constexpr int StringNumber(StringId id, int language_offset) { return static_cast<int>(id) + language_offset; }
