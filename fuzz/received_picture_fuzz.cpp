// What a host hands snapgrab as a transferred picture: a native transfer's
// packed DIB (any header, colour table and bits, in a block exactly as long
// as the input) or a file transfer's BMP file (any bytes). Nothing may be
// read outside the block, and a picture that comes back is whole.
//
// Input: the first byte's low bit chooses the file; the rest is the block or
// the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rgb_picture.h"

namespace {

void CheckPicture(bool made, const RgbPicture& picture) {
  if (!made) return;
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t* body = data + 1;
  const std::size_t length = size - 1;
  RgbPicture picture;
  std::string error;
  if (data[0] & 1) {
    const std::vector<uint8_t> file(body, body + length);
    CheckPicture(RgbFromBmpFile(file, &picture, &error), picture);
  } else {
    // Its own block, so ASan sees the first byte past it.
    std::unique_ptr<uint8_t[]> block(new uint8_t[length == 0 ? 1 : length]);
    if (length > 0) std::memcpy(block.get(), body, length);
    CheckPicture(RgbFromPackedDib(block.get(), length, &picture, &error), picture);
  }
  return 0;
}
