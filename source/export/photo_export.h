// One photo of the "Save photos" command (export/save_command.h) as a JPEG or
// BMP file, developed as the host would get it.
#pragma once

#include <cstdint>
#include <string>

#include "export/save_target.h"

// Decodes the picture table's current picture as the host would get it and
// writes it; false when there was nothing to write or the file did not get
// written.
bool SaveCurrentPhoto(const std::string& path, SaveType type);

// The writer of one photo: decodes nothing, only writes `bits` (bottom-up
// 24-bit rows) as `type` says, through a temporary file. True when the file
// is in place.
bool WritePhotoFile(const std::string& path, SaveType type, uint8_t* bits, int width, int height);
