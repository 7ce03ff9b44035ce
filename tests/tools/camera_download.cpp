// camera_download <folder>: opens the camera the platform's channel finds,
// downloads every picture into a raw picture store, copies the store's .bar
// files into <folder> and saves every photo there as JPEG and BMP and every
// clip as AVI, through the imaging library beside this program. Built for
// Linux and for Windows alike, so that the two builds' files from one
// simulated camera can be compared byte for byte. Waits go to a virtual
// clock: the camera answers at once.
#include <cstdio>
#include <string>

#include "camera/camera_commands.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "export/clip_export.h"
#include "export/photo_export.h"
#include "platform/memory.h"
#include "platform/plain_files.h"
#include "support/virtual_clock.h"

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

// Every photo as photoNNN.jpg and photoNNN.bmp, every clip as videoNNN.avi;
// returns the files written.
int SavePictures(const std::string& folder) {
  LoadImagingLibrary();
  int written = 0;
  char name[32];
  for (int r = 0; r < picture_table.picture_count; ++r) {
    const PictureRecord& record = picture_table.records[r];
    picture_table.current_picture = r;
    if (record.kind == kPicturePhoto) {
      std::snprintf(name, sizeof name, "/photo%03d", r);
      written += SaveCurrentPhoto(folder + name + ".jpg", SaveType::kJpeg) ? 1 : 0;
      written += SaveCurrentPhoto(folder + name + ".bmp", SaveType::kBmp) ? 1 : 0;
    } else if (record.kind == kPictureClipStart) {
      std::snprintf(name, sizeof name, "/video%03d.avi", r);
      written += SaveClip(r, ClipFrameCount(r), folder + name) ? 1 : 0;
    }
  }
  UnloadImagingLibrary();
  return written;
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
  DownloadOutcome download;
  if (!OpenCamera(&open_failure)) {
    std::fprintf(stderr, "camera_download: the camera does not open (%d)\n", static_cast<int>(open_failure));
    DeletePictureStore();
    return 1;
  }
  if (!DownloadPictures(nullptr, &download)) {
    std::fprintf(stderr, "camera_download: the download failed (%d)\n", static_cast<int>(download.failure));
    DeletePictureStore();
    return 1;
  }
  int copied = 0;
  for (int r = 0; r < picture_table.picture_count; ++r) copied += CopyPicture(r, argv[1]) ? 1 : 0;
  const int saved = SavePictures(argv[1]);
  DeletePictureStore();
  std::printf("%d of %d pictures, %d photo and clip files\n", copied, picture_table.picture_count, saved);
  return copied == picture_table.picture_count && saved > 0 ? 0 : 1;
}
