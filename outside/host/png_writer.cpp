/*
 * Encodes RGB or RGBA pixels as a PNG, and writes PNG bytes to a file. Encode checks the size,
 * then lays out the signature, an IHDR, one IDAT and an empty IEND through PngBytes. PngBytes
 * appends big-endian integers and CRC-framed chunks. The IDAT holds a zlib stream of stored
 * deflate blocks over the filtered rows, so nothing is compressed.
 */
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // This is the CRC-32 used by PNG and zlib, built with the reflected polynomial, one table
    // entry per byte value, at compile time.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

class PngBytes {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) U8(static_cast<uint8_t>(v >> shift));
  }
  void Raw(const uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

  // A chunk's length, type, data and CRC (over type and data).
  void Chunk(const char type[4], const std::vector<uint8_t>& data) {
    U32(static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, which is why counting starts after
    // the length is written.
    const std::size_t crc_from = bytes_.size();
    Raw(reinterpret_cast<const uint8_t*>(type), 4);
    Raw(data.data(), data.size());
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = crc_from; i < bytes_.size(); ++i) crc = kCrcTable[(crc ^ bytes_[i]) & 0xFF] ^ (crc >> 8);
    U32(crc ^ 0xFFFFFFFFu);
  }

  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> HeaderChunk(int width, int height, int channels) {
  PngBytes header;
  header.U32(static_cast<uint32_t>(width));
  header.U32(static_cast<uint32_t>(height));
  header.U8(8);                        // bits per sample
  // Colour type 6 is truecolour with alpha and 2 is plain truecolour. Any channel count other than
  // 4 is written as 2.
  header.U8(channels == 4 ? 6 : 2);    // truecolour, with alpha or not
  header.U8(0);  // deflate
  header.U8(0);  // adaptive filtering
  header.U8(0);  // not interlaced
  return std::move(header.bytes());
}

// A zlib stream of stored deflate blocks over the rows, each row led by
// filter type 0 (none).
std::vector<uint8_t> DataChunk(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  const std::size_t row_bytes = static_cast<std::size_t>(width) * channels;
  std::vector<uint8_t> filtered;
  // Each row gains one leading filter byte: a 1280 x 960 RGB picture becomes 960 rows of 3841
  // bytes, 3,687,360 bytes in all.
  filtered.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    filtered.push_back(0);
    const uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * row_bytes;
    filtered.insert(filtered.end(), row, row + row_bytes);
  }
  constexpr std::size_t kStoredBlockMax = 65535;
  PngBytes stream;
  stream.U8(0x78);  // deflate, 32 KiB window
  stream.U8(0x01);  // no dictionary, fastest; 0x7801 is a multiple of 31
  std::size_t at = 0;
  do {
    // A stored block holds at most 65535 bytes. The 3,687,360 bytes above take 56 full blocks and
    // a final block of 17,400. The do-while writes at least one block; Encode has already refused
    // empty pictures.
    const std::size_t size = std::min(kStoredBlockMax, filtered.size() - at);
    const bool last = at + size == filtered.size();
    stream.U8(last ? 1 : 0);  // BFINAL, BTYPE 00
    // LEN and its ones' complement NLEN, each little-endian, unlike the big-endian PNG integers
    // around them.
    stream.U8(static_cast<uint8_t>(size));
    stream.U8(static_cast<uint8_t>(size >> 8));
    stream.U8(static_cast<uint8_t>(~size));
    stream.U8(static_cast<uint8_t>(~size >> 8));
    stream.Raw(filtered.data() + at, size);
    at += size;
  } while (at < filtered.size());
  // Adler-32 over the uncompressed data ends the zlib stream. Taking the modulus after each byte
  // keeps both sums below 65521, so they never overflow.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : filtered) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  stream.U32(b << 16 | a);
  return std::move(stream.bytes());
}

std::vector<uint8_t> Encode(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * channels * static_cast<std::size_t>(height)) {
    return {};
  }
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PngBytes png;
  png.Raw(kSignature, sizeof kSignature);
  png.Chunk("IHDR", HeaderChunk(width, height, channels));
  png.Chunk("IDAT", DataChunk(width, height, channels, pixels));
  png.Chunk("IEND", {});
  return std::move(png.bytes());
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbPicture& picture) { return Encode(picture.width, picture.height, 3, picture.rgb); }

std::vector<uint8_t> EncodePngRgba(int width, int height, const std::vector<uint8_t>& rgba) {
  return Encode(width, height, 4, rgba);
}

bool WritePngFile(const std::string& path, const RgbPicture& picture) { return WritePngFile(path, EncodePng(picture)); }

bool WritePngFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // Success needs every byte written and a clean fclose, since buffered data can still fail to
  // reach the file at close.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) == 0 && written) return true;
  std::remove(path.c_str());  // half a picture is no picture
  return false;
}
