// camera_download <folder>: opens the camera the platform's channel finds,
// downloads every picture into a raw picture store, copies the store's .bar
// files into <folder> and saves every photo there as JPEG and BMP and every
// clip as AVI, through the imaging library beside this program. Built for
// Linux and for Windows alike, so that the two builds' files from one
// simulated camera can be compared byte for byte, and so that the two ways
// a Windows build reaches a camera can be. Waits go to a virtual clock: the
// camera answers at once. The download is the window's own, with its
// messages; what came of it is printed, and every wait with the number of
// requests sent before it.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "camera/camera_driver.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "export/clip_export.h"
#include "export/photo_export.h"
#include "platform/memory.h"
#include "platform/clock.h"
#include "platform/plain_files.h"
#include "support/com_apartment.h"
#include "ui/rules/camera_messages.h"
#include "ui/rules/download_command.h"

namespace {

// The platform's driver, counting the requests it carries.
class CountingDriver final : public CameraDriver {
 public:
  bool Find(const char* name) override {
    inner_ = &ChooseCameraDriver();
    return inner_->Find(name);
  }
  bool OpenHandle() override { return inner_ != nullptr && inner_->OpenHandle(); }
  void Release() override {
    if (inner_ != nullptr) inner_->Release();
  }
  bool Send(CameraPropertyRequest& request) override {
    ++sent;
    return inner_ != nullptr && inner_->Send(request);
  }
  const uint8_t* BlockData(const CameraPropertyRequest& reply, std::size_t* available) override {
    *available = 0;
    return inner_ != nullptr ? inner_->BlockData(reply, available) : nullptr;
  }
  void ForgetBlock() override {
    if (inner_ != nullptr) inner_->ForgetBlock();
  }
  std::string LockKey() override { return inner_ != nullptr ? inner_->LockKey() : CameraDriver::LockKey(); }

  int sent = 0;

 private:
  CameraDriver* inner_ = nullptr;
};

// Time moves only when someone waits; every wait is kept with the number of
// requests sent before it.
class RequestClock final : public Clock {
 public:
  explicit RequestClock(const CountingDriver& driver) : driver_(driver) {}
  void Sleep(uint32_t ms) override {
    waits.emplace_back(driver_.sent, ms);
    now_ += ms;
  }
  uint64_t NowMs() override { return now_; }

  std::vector<std::pair<int, uint32_t>> waits;

 private:
  const CountingDriver& driver_;
  uint64_t now_ = 0;
};

// Both installed while the program runs.
class Installed {
 public:
  Installed(CameraDriver* driver, Clock* clock) {
    InstallCameraDriver(driver);
    InstallClock(clock);
  }
  ~Installed() {
    InstallClock(nullptr);
    InstallCameraDriver(nullptr);
  }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;
};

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
  CountingDriver driver;
  RequestClock clock(driver);
  const Installed installed(&driver, &clock);
  const ComApartment com_for_the_search;
  if (!CreatePictureStore()) {
    std::fprintf(stderr, "camera_download: no raw picture store\n");
    return 1;
  }
  // The window's download: its outcome printed, its messages told as the
  // window tells them (to the unattended log in tests).
  DownloadOutcome download;
  DownloadCommand command;
  const bool downloaded = command.Run(nullptr, &download);
  if (download.camera_lost) TellDownloadStoppedEarly(nullptr, download.arrived);
  std::printf("download: failure %d, %d arrived, camera %s, %d requests\n", static_cast<int>(download.failure),
              download.arrived, download.camera_lost ? "lost" : "kept", driver.sent);
  for (const auto& [sent, ms] : clock.waits) std::printf("wait %u ms after request %d\n", ms, sent);
  if (!downloaded) {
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
