/*
 * Turns a native transfer's packed DIB or a file transfer's BMP into QImages in RGB888. A packed
 * DIB is given the 14-byte BMP file header it lacks and then handed to Qt's BMP reader. Only the
 * header size and colour table are checked here; Qt judges the rest.
 */
#include "received_picture.h"

#include <malloc.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

// Made into a BMP file by putting the 14-byte file header in front.
QImage ImageFromPackedDib(const void* block) {
  const std::size_t available = malloc_usable_size(const_cast<void*>(block));
  // A block shorter than a 40-byte BITMAPINFOHEADER is refused before any field is read.
  if (available < 40) return {};
  const auto* dib = static_cast<const uint8_t*>(block);
  const uint32_t header = Le32(dib);
  if (header < 40 || header > available) return {};
  // Byte 14 is the low byte of the bit count. Up to 8 bits, a zero colours-used field means a full
  // table: 8 bits gives 256 entries.
  const uint32_t colours = dib[14] <= 8 ? (Le32(dib + 32) ? Le32(dib + 32) : 1u << dib[14]) : 0;
  // With a 40-byte header and 256 colours the bits start at 14 + 40 + 1024 = 1078 in the file.
  const uint64_t bits_offset = 14ull + header + 4ull * colours;
  if (bits_offset - 14 > available) return {};
  QByteArray file(14, '\0');
  const uint64_t size = 14ull + available;
  file[0] = 'B';
  file[1] = 'M';
  for (int i = 0; i < 4; ++i) {
    file[2 + i] = static_cast<char>(size >> (8 * i));
    file[10 + i] = static_cast<char>(bits_offset >> (8 * i));
  }
  file.append(static_cast<const char*>(block), static_cast<qsizetype>(available));
  return QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB888);
}

QImage ImageFromBmpFile(const std::string& path) {
  return QImage(QString::fromStdString(path), "BMP").convertToFormat(QImage::Format_RGB888);
}
