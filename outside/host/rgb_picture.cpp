/*
 * Turns a packed DIB or a whole BMP file into top-down RGB rows. Each entry point checks its own
 * framing: the header size and colour table of a DIB, or the signature and offsets of a file. Both
 * then pass the header and the first stored row to ReadRows. ReadRows takes only one-plane,
 * uncompressed 24- or 32-bit bitmaps within kMaxPictureSide, and checks that every row fits the
 * bytes given before copying.
 */
#include "rgb_picture.h"

#include <cstring>

#include "memory_picture.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;

bool Refuse(std::string* error, const char* why) {
  *error = why;
  return false;
}

// `bits` points at the first stored row, `bits_available` bytes from there on.
bool ReadRows(const uint8_t* header, const uint8_t* bits, std::size_t bits_available, RgbPicture* picture,
              std::string* error) {
  const int32_t width = static_cast<int32_t>(Le32(header + 4));
  const int32_t stated_height = static_cast<int32_t>(Le32(header + 8));
  const uint16_t bit_count = Le16(header + 14);
  // The fields read here sit at their BITMAPINFOHEADER offsets: width 4, height 8, planes 12, bit
  // count 14, compression 16.
  if (Le16(header + 12) != 1) return Refuse(error, "the bitmap does not have one plane");
  if (Le32(header + 16) != kBiRgb) return Refuse(error, "the bitmap is compressed");
  if (bit_count != 24 && bit_count != 32) return Refuse(error, "the bitmap is not of 24 or 32 bits a pixel");
  // A negative height is a top-down bitmap; INT32_MIN has no positive twin.
  if (stated_height == INT32_MIN) return Refuse(error, "the bitmap's height is out of range");
  const int64_t height = stated_height < 0 ? -int64_t{stated_height} : stated_height;
  if (width <= 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return Refuse(error, "the bitmap's size is out of range");
  }
  const std::size_t pixel_bytes = bit_count / 8;
  // Stored rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes. At
  // 32 bits a pixel's fourth byte is skipped.
  const std::size_t stride = (static_cast<std::size_t>(width) * bit_count + 31) / 32 * 4;
  // With height at most 8192 and width bounded the same way, this product cannot overflow, and no
  // row read below goes past the bytes given.
  if (stride * static_cast<std::size_t>(height) > bits_available) return Refuse(error, "the bitmap's rows are cut short");
  picture->width = width;
  picture->height = static_cast<int>(height);
  picture->rgb.assign(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < picture->height; ++y) {
    // A positive height means bottom-up storage, so output row 0 comes from the last stored row.
    const int stored = stated_height < 0 ? y : picture->height - 1 - y;
    const uint8_t* from = bits + static_cast<std::size_t>(stored) * stride;
    uint8_t* to = picture->rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, from += pixel_bytes, to += 3) {
      // Stored pixels are in blue, green, red order; the output is red, green, blue.
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return true;
}

}  // namespace

bool RgbFromPackedDib(const uint8_t* dib, std::size_t available, RgbPicture* picture, std::string* error) {
  if (dib == nullptr || available < kInfoHeaderSize) return Refuse(error, "the bitmap is shorter than its header");
  const uint32_t header_size = Le32(dib);
  if (header_size < kInfoHeaderSize || header_size > available) return Refuse(error, "the bitmap's header size is wrong");
  // Pictures of 24 and 32 bits may still carry a colour table; it is skipped.
  const uint64_t colours = Le32(dib + 32);
  // The colours-used field is a 32-bit count, and working in 64 bits keeps 4 * colours from
  // wrapping.
  const uint64_t bits_offset = uint64_t{header_size} + 4 * colours;
  if (bits_offset > available) return Refuse(error, "the bitmap's colour table runs past its end");
  return ReadRows(dib, dib + bits_offset, available - static_cast<std::size_t>(bits_offset), picture, error);
}

bool RgbFromBmpFile(const std::vector<uint8_t>& file, RgbPicture* picture, std::string* error) {
  constexpr std::size_t kFileHeaderSize = 14;
  if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
    return Refuse(error, "not a BMP file");
  }
  const uint32_t header_size = Le32(file.data() + kFileHeaderSize);
  const uint32_t bits_offset = Le32(file.data() + 10);
  // The bits must begin at or after the end of the info header and no later than the end of the
  // file. ReadRows then checks that the rows fit what remains.
  if (header_size < kInfoHeaderSize || kFileHeaderSize + uint64_t{header_size} > bits_offset ||
      bits_offset > file.size()) {
    return Refuse(error, "the BMP file's offsets are wrong");
  }
  return ReadRows(file.data() + kFileHeaderSize, file.data() + bits_offset, file.size() - bits_offset, picture, error);
}
