// camera_download <folder>: opens the camera the platform's channel finds,
// downloads every picture into a raw picture store and copies the store's
// .bar files into <folder>. Built for Linux and for Windows alike, so that
// the two builds' downloads from one simulated camera can be compared byte
// for byte. Waits go to a virtual clock: the camera answers at once.
#include <cstdio>
#include <string>

#include "camera/camera_commands.h"
#include "camera/download.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "platform/plain_files.h"
#include "platform/memory.h"
#include "platform/virtual_clock.h"

namespace {

bool CopyPicture(int record, const std::string& folder) {
  char path[kStorePathSize + 16];
  if (!PicturePath(record, path, sizeof path)) return false;
  std::size_t length = 0;
  void* block = ReadWholeFile(path, &length);
  bool copied = false;
  if (const BlockLock bytes(block); bytes) {
    const std::string name(path);
    const std::string target = folder + "/" + name.substr(name.find_last_of("/\\") + 1);
    copied = WriteWholeFile(target.c_str(), bytes.bytes(), length);
  }
  FreeBlock(block);
  return copied;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: camera_download <folder>\n");
    return 2;
  }
  ScopedVirtualClock clock;
  if (!CreatePictureStore()) {
    std::fprintf(stderr, "camera_download: no raw picture store\n");
    return 1;
  }
  OpenFailure open_failure = OpenFailure::None;
  DownloadFailure download_failure = DownloadFailure::None;
  if (!OpenCamera(nullptr, &open_failure)) {
    std::fprintf(stderr, "camera_download: the camera does not open (%d)\n", static_cast<int>(open_failure));
    DeletePictureStore();
    return 1;
  }
  if (!DownloadPictures(nullptr, nullptr, &download_failure)) {
    std::fprintf(stderr, "camera_download: the download failed (%d)\n", static_cast<int>(download_failure));
    DeletePictureStore();
    return 1;
  }
  int copied = 0;
  for (int r = 0; r < picture_table.picture_count; ++r) copied += CopyPicture(r, argv[1]) ? 1 : 0;
  DeletePictureStore();
  std::printf("%d of %d pictures\n", copied, picture_table.picture_count);
  return copied == picture_table.picture_count ? 0 : 1;
}
