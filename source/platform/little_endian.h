// Little-endian fields of the files we read and write: BMP and DIB headers,
// AVI chunks, the .bar header. Byte by byte, so neither the host's byte order
// nor the alignment of a field matters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t ReadLe24(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}

inline uint32_t ReadLe32(const uint8_t* p) { return ReadLe24(p) | static_cast<uint32_t>(p[3]) << 24; }

inline void StoreLe16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreLe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Appends a header one field at a time, so the code that builds one reads as
// its list of fields.
class LeWriter {
 public:
  explicit LeWriter(std::size_t expected_bytes = 0) { bytes_.reserve(expected_bytes); }

  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
  }
  // A four-character code, as RIFF chunks and FOURCC fields hold it.
  void Tag(const char (&four)[5]) { bytes_.insert(bytes_.end(), four, four + 4); }
  // A run of zero bytes: reserved fields.
  void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  std::size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};
