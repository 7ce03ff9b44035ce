// PNG files of received pictures, Qt-free, for the Windows snapgrab, which
// has no image library to lean on. The image data is stored, not deflated:
// the files are for comparing pixels, and a stored stream is short to write
// and impossible to get subtly wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rgb_picture.h"

// An 8-bit truecolour PNG of the picture; empty for a picture with no pixels.
std::vector<uint8_t> EncodePng(const RgbPicture& picture);
// The same with an alpha channel: `rgba` holds width * 4 bytes a row, top row first.
std::vector<uint8_t> EncodePngRgba(int width, int height, const std::vector<uint8_t>& rgba);

// Writes EncodePng's bytes to `path`; false when the file cannot be written whole.
bool WritePngFile(const std::string& path, const RgbPicture& picture);
bool WritePngFile(const std::string& path, const std::vector<uint8_t>& png);
