// snapgrab's memory transfers: whatever a source puts in the strip records
// and their buffers, MemoryPicture copies nothing outside either.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "memory_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  MemoryPicture picture;
  // Small sizes keep every round fast while reaching every check.
  if (!picture.Start(1 + data[0] % 64, 1 + data[1] % 64)) return 0;
  const std::size_t buffer_size = 1 + (data[2] | data[3] << 8) % 20000;
  std::vector<uint8_t> buffer(buffer_size, 0x5A);
  std::size_t at = 4;
  while (at + sizeof(TW_IMAGEMEMXFER) <= size) {
    TW_IMAGEMEMXFER strip;
    std::memcpy(&strip, data + at, sizeof strip);
    at += sizeof strip;
    strip.Memory.TheMem = buffer.data();
    picture.AddStrip(strip, static_cast<uint32_t>(buffer.size()));
  }
  picture.Complete();
  return 0;
}
