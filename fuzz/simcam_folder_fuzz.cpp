// simcam's image folders: any files, read through Qt's image readers (every
// format Qt has), scaled and cut to the photo size. Every file is either a
// photo of exactly that size or named as skipped, and nothing crashes.
//
// Input: byte 0 picks the photo size; then files, each a byte for its name's
// extension, two bytes (little-endian) of length, and its contents.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_folder.h"
#include "platform/plain_files.h"
#include "raw_format.h"
#include "scratch_folder.h"

namespace {

std::string folder;

struct Size {
  int width;
  int height;
};
// Mostly small photos: the camera's smallest sizes, a half-height one and
// one of its largest.
constexpr Size kSizes[] = {{88, 72}, {160, 120}, {176, 72}, {88, 144}, {160, 72}, {176, 144}, {352, 144}, {640, 480}};
const char* const kExtensions[] = {".png", ".jpg", ".bmp", ".gif", ".ppm", ".xpm", ".svg", ".ico", ""};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_LOGGING_RULES", "qt.gui.imageio*=false", 0);
  folder = MakeScratchFolder("simcam_folder_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Size photo = kSizes[data[0] % (sizeof kSizes / sizeof kSizes[0])];
  int files = 0;
  for (std::size_t at = 1; at + 3 <= size && files < 4; ++files) {
    const char* extension = kExtensions[data[at] % (sizeof kExtensions / sizeof kExtensions[0])];
    const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
    const std::string path = folder + "/" + std::to_string(files) + extension;
    WriteWholeFile(path.c_str(), data + at + 3, length);
    at += 3 + length;
  }

  std::vector<SimPicture> pictures;
  std::vector<std::string> skipped;
  const int added = LoadImageFolder(folder, photo.width, photo.height, pictures, &skipped);
  if (added < 0 || static_cast<std::size_t>(added) != pictures.size() || added + static_cast<int>(skipped.size()) != files) {
    std::abort();
  }
  RawFrameParams params;
  params.width = photo.width;
  params.height = photo.height;
  const std::size_t photo_bytes = static_cast<std::size_t>(photo.width) * RawPictureHeight(params) * 3;
  for (const SimPicture& p : pictures) {
    if (p.width != photo.width || p.height != photo.height || p.rgb.size() != photo_bytes) std::abort();
  }
  for (int i = 0; i < files; ++i) {
    for (const char* extension : kExtensions) unlink((folder + "/" + std::to_string(i) + extension).c_str());
  }
  return 0;
}
