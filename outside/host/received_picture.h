// What a transfer hands snapgrab, as a picture: a native transfer's packed
// DIB, a file transfer's BMP file.
#pragma once

#include <QImage>

#include <string>

// A packed DIB: a 40-byte or longer BITMAPINFOHEADER, its colour table, then
// the bits. `block` is a malloc block, as the DSM's memory functions hand it
// over on Linux: its usable size bounds what is read, whatever the header
// says. A null image when the block is not a bitmap Qt's BMP reader takes.
QImage ImageFromPackedDib(const void* block);

// The BMP file at `path`; a null image when Qt's BMP reader refuses it.
QImage ImageFromBmpFile(const std::string& path);
