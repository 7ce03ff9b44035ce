// What a host hands snapgrab as a transferred picture: a native transfer's
// packed DIB (any header, colour table and bits, in a malloc block exactly as
// long as the input) or a file transfer's BMP file (any bytes). Nothing may be
// read outside the block, and a picture that comes back is one snapgrab shows.
//
// Input: the first byte's low bit chooses the file; the rest is the block or
// the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/plain_files.h"
#include "received_picture.h"
#include "scratch_folder.h"

namespace {

std::string bmp_path;

void CheckPicture(const QImage& picture) {
  if (picture.isNull()) return;
  if (picture.format() != QImage::Format_RGB888 || picture.width() <= 0 || picture.height() <= 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bmp_path = MakeScratchFolder("received_picture_fuzz") + "/transfer.bmp";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t* body = data + 1;
  const std::size_t length = size - 1;
  if (data[0] & 1) {
    if (!WriteWholeFile(bmp_path.c_str(), body, length)) return 0;
    CheckPicture(ImageFromBmpFile(bmp_path));
  } else {
    void* block = std::malloc(length == 0 ? 1 : length);
    if (block == nullptr) return 0;
    if (length > 0) std::memcpy(block, body, length);
    CheckPicture(ImageFromPackedDib(block));
    std::free(block);
  }
  return 0;
}
