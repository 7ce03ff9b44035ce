/*
 * Builds BMP, .cur and .ico bytes from ArgbPicture pixels through a little-endian writer.
 * BuildBmpFile writes a 14-byte file header, a 40-byte information header and the colour rows. The
 * cursor and icon builders share IconDirectoryFile, which writes a directory of 16-byte entries
 * whose offsets are worked out in advance, then each image. Each image is an information header
 * with doubled height, 32-bit colour rows and a 1-bit mask. Each builder returns empty bytes for a
 * picture whose pixel count does not match its sides, and HalveArgbPicture gives the smaller icon
 * sizes.
 */
#include "windows_forms.h"

#include <cstddef>

#include "platform/little_endian.h"

namespace {

constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kIconDirBytes = 6;
constexpr uint32_t kIconEntryBytes = 16;

// Rounds the bits of a row up to whole 32-bit words; width 5 at 24 bits is 120 bits, so 4 words,
// 16 bytes.
uint32_t RowBytes(int width, int bits) { return (static_cast<uint32_t>(width) * bits + 31) / 32 * 4; }

uint8_t Alpha(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }

void InfoHeader(LeWriter& out, int width, int height, int bits, uint32_t image_bytes) {
  out.U32(kInfoHeaderBytes);  // biSize
  out.U32(static_cast<uint32_t>(width));
  out.U32(static_cast<uint32_t>(height));  // positive: rows bottom-up
  out.U16(1);                              // biPlanes
  out.U16(static_cast<uint16_t>(bits));
  out.U32(0);  // biCompression = BI_RGB
  out.U32(image_bytes);
  out.U32(3780);  // 96 dots per inch
  out.U32(3780);
  out.U32(0);  // biClrUsed
  out.U32(0);  // biClrImportant
}

void ColourRows(LeWriter& out, const ArgbPicture& picture, int bits) {
  // Width 5 at 24 bits pads 16 - 15 = 1 byte per row; at 32 bits the padding is always 0.
  const uint32_t padding = RowBytes(picture.width, bits) - static_cast<uint32_t>(picture.width) * (bits / 8);
  // Last row first, as the positive height in the header declares.
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t argb = picture.At(x, y);
      out.U8(static_cast<uint8_t>(argb));        // blue
      out.U8(static_cast<uint8_t>(argb >> 8));   // green
      out.U8(static_cast<uint8_t>(argb >> 16));  // red
      if (bits == 32) out.U8(Alpha(argb));
    }
    out.Zeros(padding);
  }
}

// Set bits are the see-through pixels, bottom-up, rows padded to 32 bits.
void MaskRows(LeWriter& out, const ArgbPicture& picture) {
  const uint32_t row_bytes = RowBytes(picture.width, 1);
  for (int y = picture.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(row_bytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      // Bit 7 of each byte is the leftmost pixel: x = 9 sets 0x40 in byte 1. Only alpha exactly 0
      // counts as see-through.
      if (Alpha(picture.At(x, y)) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    for (uint8_t byte : row) out.U8(byte);
  }
}

uint32_t IconImageBytes(const ArgbPicture& picture) {
  // A 16 by 16 image is 40 + (64 + 4) * 16 = 1128 bytes; the directory entries and offsets rely on
  // this matching what IconImage writes.
  return kInfoHeaderBytes + (RowBytes(picture.width, 32) + RowBytes(picture.width, 1)) * picture.height;
}

// One image of an icon or cursor: its information header says twice the
// height, for the colour rows and the mask rows that follow each other.
void IconImage(LeWriter& out, const ArgbPicture& picture) {
  // The size passed leaves out the header itself, since the header counts only the pixel data.
  InfoHeader(out, picture.width, 2 * picture.height, 32, IconImageBytes(picture) - kInfoHeaderBytes);
  ColourRows(out, picture, 32);
  MaskRows(out, picture);
}

// A side of 256 is written as 0 in the one-byte fields of the directory.
uint8_t DirectorySide(int side) { return static_cast<uint8_t>(side >= 256 ? 0 : side); }

// An icon or cursor file: directory, then the images in order. A cursor's
// entry holds its hot spot where an icon's holds planes and bit count.
std::vector<uint8_t> IconDirectoryFile(const std::vector<ArgbPicture>& pictures, bool cursor, int hot_x, int hot_y) {
  LeWriter out;
  out.U16(0);              // idReserved
  out.U16(cursor ? 2 : 1);  // idType
  out.U16(static_cast<uint16_t>(pictures.size()));
  // The first image starts right after the directory: with two pictures, 6 + 2 * 16 = 38.
  uint32_t offset = kIconDirBytes + kIconEntryBytes * static_cast<uint32_t>(pictures.size());
  for (const ArgbPicture& picture : pictures) {
    out.U8(DirectorySide(picture.width));
    out.U8(DirectorySide(picture.height));
    out.U8(0);  // bColorCount: no palette
    out.U8(0);  // bReserved
    // For an icon these two fields are 1 plane and 32 bits per pixel.
    out.U16(static_cast<uint16_t>(cursor ? hot_x : 1));
    out.U16(static_cast<uint16_t>(cursor ? hot_y : 32));
    out.U32(IconImageBytes(picture));
    out.U32(offset);
    offset += IconImageBytes(picture);
  }
  for (const ArgbPicture& picture : pictures) IconImage(out, picture);
  return out.Take();
}

bool Usable(const ArgbPicture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

}  // namespace

std::vector<uint8_t> BuildBmpFile(const ArgbPicture& picture, bool keep_alpha) {
  if (!Usable(picture)) return {};
  const int bits = keep_alpha ? 32 : 24;
  const uint32_t image_bytes = RowBytes(picture.width, bits) * picture.height;
  LeWriter out(kFileHeaderBytes + kInfoHeaderBytes + image_bytes);
  out.U8('B');
  out.U8('M');
  out.U32(kFileHeaderBytes + kInfoHeaderBytes + image_bytes);  // bfSize
  out.U32(0);                                                  // bfReserved1, bfReserved2
  out.U32(kFileHeaderBytes + kInfoHeaderBytes);                // bfOffBits
  InfoHeader(out, picture.width, picture.height, bits, image_bytes);
  ColourRows(out, picture, bits);
  return out.Take();
}

std::vector<uint8_t> BuildCursorFile(const ArgbPicture& picture, int hot_x, int hot_y) {
  // The directory stores each side in one byte, with 0 standing for 256, so larger pictures cannot
  // be described.
  if (!Usable(picture) || picture.width > 256 || picture.height > 256) return {};
  return IconDirectoryFile({picture}, true, hot_x, hot_y);
}

std::vector<uint8_t> BuildIconFile(const std::vector<ArgbPicture>& pictures) {
  if (pictures.empty()) return {};
  for (const ArgbPicture& picture : pictures) {
    if (!Usable(picture) || picture.width > 256 || picture.height > 256) return {};
  }
  return IconDirectoryFile(pictures, false, 0, 0);
}

ArgbPicture HalveArgbPicture(const ArgbPicture& picture) {
  ArgbPicture half;
  // An unusable picture gives a 0 by 0 result, which the builders then reject.
  if (!Usable(picture)) return half;
  half.width = picture.width / 2;
  half.height = picture.height / 2;
  half.pixels.reserve(static_cast<std::size_t>(half.width) * half.height);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      uint32_t alpha = 0, sums[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const uint32_t argb = picture.At(2 * x + dx, 2 * y + dy);
          const uint32_t a = Alpha(argb);
          alpha += a;
          for (int c = 0; c < 3; ++c) sums[c] += ((argb >> (8 * c)) & 0xFF) * a;
        }
      }
      // The alpha is the rounded mean of the four.
      uint32_t out = (alpha + 2) / 4 << 24;
      // Colour is the alpha-weighted mean, so one opaque red pixel among three clear ones stays
      // red 255 at alpha 64. When all four are clear, the colour is 0, which also avoids dividing
      // by zero.
      for (int c = 0; c < 3; ++c) out |= (alpha == 0 ? 0 : (sums[c] + alpha / 2) / alpha) << (8 * c);
      half.pixels.push_back(out);
    }
  }
  return half;
}
