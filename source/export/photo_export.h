// One photo of the "Save photos" command (export/save_selection.h) as a JPEG or
// BMP file, developed as the host would get it.
#pragma once

#include <cstdint>
#include <string>

#include "export/save_target.h"

// Decodes the picture table's current picture as the host would get it and
// writes it; false when there was nothing to write or the file did not get
// written. `error`, when given, receives the system's error number of a write
// the system refused, 0 for a picture that could not be developed.
bool SaveCurrentPhoto(const std::string& path, SaveType type, int* error = nullptr);

// The writer of one photo: decodes nothing, only writes `bits` (bottom-up
// 24-bit rows) as `type` says, through a temporary file. True when the file
// is in place; otherwise `error`, when given, receives the system's error
// number.
bool WritePhotoFile(const std::string& path, SaveType type, uint8_t* bits, int width, int height,
                    int* error = nullptr);
