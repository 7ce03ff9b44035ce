// The library's three exports. Everything that crosses the C boundary is
// checked here; no exception leaves.
#include "abi/kx3300_ip.h"

#include <cstdlib>
#include <cstring>

#include "develop.h"
#include "dib_block.h"
#include "resample.h"

// C linkage and default visibility keep these names exported even when the build hides everything
// else.
#define KX3300_IP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The size of the bitmap info header. Pixels follow it directly, with no palette.
constexpr std::size_t kInfoHeaderBytes = 40;

// The record's prefix, copied out so that an unaligned record is no trouble.
bool ReadRecord(const void* record, KX3300_PictureRecordPrefix& prefix) {
  // The record begins with its own int32 size. A caller claiming fewer bytes than the prefix is
  // refused before the prefix is copied.
  if (record == nullptr) return false;
  int32_t size = 0;
  std::memcpy(&size, record, sizeof size);
  if (size < static_cast<int32_t>(sizeof prefix)) return false;
  std::memcpy(&prefix, record, sizeof prefix);
  return true;
}

DevelopRequest RequestFor(const KX3300_PictureRecordPrefix& r, bool restore_height) {
  DevelopRequest request;
  request.width = r.width;
  request.height = r.height;
  request.mode = r.mode;
  request.param20 = r.param20;
  request.param11_flag = r.param11_flag;
  request.restore_height = restore_height;
  // Without an adjustment array, the DevelopRequest defaults for brightness, contrast and quality
  // stay.
  if (r.adjust != nullptr) {
    request.brightness = r.adjust[0];
    request.contrast = r.adjust[1];
    request.quality = r.adjust[2];
  }
  return request;
}

// Writes little-endian bytes whatever the host's order, as the bitmap header requires.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

KX3300_IP_EXPORT void* IP_hDIB(const void* record, const uint8_t* raw) {
  DibBlock dib;
  try {
    KX3300_PictureRecordPrefix prefix;
    if (!ReadRecord(record, prefix) || raw == nullptr) return nullptr;
    const DevelopRequest request = RequestFor(prefix, prefix.half_height != 0);
    const int height = DevelopedHeight(request);
    // A zero height means the request cannot be developed, and no block is allocated.
    if (height == 0) return nullptr;
    const std::size_t image_bytes = static_cast<std::size_t>(request.width) * 3 * static_cast<std::size_t>(height);
    dib = NewDibBlock(kInfoHeaderBytes + image_bytes);
    if (dib.handle == nullptr) return nullptr;
    uint8_t* block = dib.bytes;
    // Zeroing leaves compression at uncompressed RGB and the resolution and colour-count fields at
    // 0.
    std::memset(block, 0, kInfoHeaderBytes);
    Put32(block + 0, kInfoHeaderBytes);
    Put32(block + 4, static_cast<uint32_t>(request.width));
    Put32(block + 8, static_cast<uint32_t>(height));  // positive: rows bottom-up
    Put16(block + 12, 1);                             // planes
    Put16(block + 14, 24);                            // bits per pixel
    Put32(block + 20, static_cast<uint32_t>(image_bytes));
    // DevelopRawFrame writes rows bottom-up into the bytes after the header. On failure the block
    // is discarded, never returned half-made.
    if (!DevelopRawFrame(request, raw, block + kInfoHeaderBytes)) {
      DiscardDibBlock(dib);
      return nullptr;
    }
    return dib.handle;
  } catch (...) {
    // A picture begun and not finished is not handed over, nor kept.
    if (dib.handle != nullptr) DiscardDibBlock(dib);
    return nullptr;
  }
}

KX3300_IP_EXPORT int IP_pRGB24(const void* record, const uint8_t* raw, uint8_t* pixels) {
  try {
    KX3300_PictureRecordPrefix prefix;
    if (!ReadRecord(record, prefix) || raw == nullptr || pixels == nullptr) return 0;
    // The caller's pixel buffer must hold width * 3 bytes for each of DevelopedHeight rows. Height
    // restoration is never asked for here.
    return DevelopRawFrame(RequestFor(prefix, false), raw, pixels) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KX3300_IP_EXPORT int IP_ImageResample(const uint8_t* source, int source_width, int source_height, uint8_t* target,
                                      int target_width, int target_height) {
  try {
    // Turns ResamplePixels' success into the 1 or 0 the C callers expect.
    return ResamplePixels(source, source_width, source_height, target, target_width, target_height) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
