// A received picture as plain top-down RGB rows, Qt-free, and the two forms a
// source hands pictures over in: a packed DIB (native transfer) and a BMP
// file (file transfer). Both are outside input: every size they state is
// checked against the bytes there really are before a byte is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * 3 bytes a row, top row first
};

// A BITMAPINFOHEADER (or a larger header) followed by its colour table and
// uncompressed 24- or 32-bit rows, within `available` bytes. False, with the
// reason in `error`, for anything else.
bool RgbFromPackedDib(const uint8_t* dib, std::size_t available, RgbPicture* picture, std::string* error);

// A whole BMP file as read from disk.
bool RgbFromBmpFile(const std::vector<uint8_t>& file, RgbPicture* picture, std::string* error);
