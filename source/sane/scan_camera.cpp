#include "sane/scan_camera.h"

#include <cstring>
#include <memory>
#include <utility>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/settings.h"
#include "platform/device_bus.h"
#include "platform/memory.h"

namespace {

bool enlarge_by_default = false;

// The device directory narrowed to one device, so that the camera layer's
// own search (by the configured name) finds exactly the device the scanning
// program named.
class OneDeviceBus final : public DeviceBus {
 public:
  OneDeviceBus(DeviceBus& base, std::string name) : base_(base), name_(std::move(name)) {}
  std::vector<std::string> ListDevices() override {
    for (const std::string& device : base_.ListDevices()) {
      if (device == name_) return {device};
    }
    return {};
  }
  std::unique_ptr<DeviceStream> OpenDevice(const std::string& name) override {
    return name == name_ ? base_.OpenDevice(name) : nullptr;
  }

 private:
  DeviceBus& base_;
  std::string name_;
};

// Installs the narrowed bus for as long as it lives.
class ScopedOneDevice {
 public:
  explicit ScopedOneDevice(const std::string& name) : base_(CurrentDeviceBus()), bus_(base_, name) {
    InstallDeviceBus(&bus_);
  }
  ~ScopedOneDevice() { InstallDeviceBus(&base_); }
  ScopedOneDevice(const ScopedOneDevice&) = delete;
  ScopedOneDevice& operator=(const ScopedOneDevice&) = delete;

 private:
  DeviceBus& base_;
  OneDeviceBus bus_;
};

void ForgetCamera() {
  ResetCameraChannel();
  ResetCameraState();
  ResetPictureTable();
  ResetImageAdjustments();
}

void ApplyScanValues(const ScanOptionValues& values) {
  image_adjustments.brightness = values.brightness;
  image_adjustments.contrast = values.contrast;
  image_adjustments.quality = QualityPercent(values.quality);
  camera_state.enlarge_photos = values.enlarge ? 1 : 0;
}

// The record whose file and size the item's picture comes from: a picture
// the camera could not deliver itself is decoded from the next record.
const PictureRecord* DecodedRecord(int item) {
  int record = FindItem(item, nullptr);
  if (record < 0) return nullptr;
  if (picture_table.records[record].use_next) ++record;
  if (record >= picture_table.picture_count || record >= kMaxPictures) return nullptr;
  return &picture_table.records[record];
}

}  // namespace

std::vector<ScanDevice> ListScanDevices() {
  std::vector<ScanDevice> devices;
  char configured[kDeviceNameSize];
  ConfiguredDeviceName(configured);
  for (const std::string& name : CurrentDeviceBus().ListDevices()) {
    ScopedOneDevice only(name);
    if (FindCamera(configured)) devices.push_back({name, camera_channel.friendly_name});
    ReleaseCamera();
  }
  return devices;
}

ScanCameraResult OpenScanCamera(const std::string& device) {
  ForgetCamera();
  std::string name = device;
  if (name.empty()) {
    std::vector<ScanDevice> devices = ListScanDevices();
    if (devices.empty()) return ScanCameraResult::NoCamera;
    name = devices.front().name;
  }

  LoadImagingLibrary();
  if (imaging_library.IP_hDIB == nullptr) {
    UnloadImagingLibrary();
    return ScanCameraResult::NoLibrary;
  }
  if (!CreatePictureStore()) {
    UnloadImagingLibrary();
    return ScanCameraResult::NoStore;
  }

  // The outcomes become statuses: the scanning program tells its user.
  OpenFailure open_failure = OpenFailure::None;
  DownloadOutcome download;
  bool opened = false;
  {
    ScopedOneDevice only(name);
    opened = OpenCamera(&open_failure);
    enlarge_by_default = camera_state.enlarge_photos != 0;
    if (opened) DownloadPictures(nullptr, &download);
  }
  // A camera without pictures, or one gone before the first arrived, is an
  // empty document feeder rather than a missing camera.
  const bool empty = open_failure == OpenFailure::NoPictures || download.failure == DownloadFailure::NoPictures;
  const bool downloaded = opened && download.failure == DownloadFailure::None;
  if (!downloaded && !empty) {
    DeletePictureStore();
    UnloadImagingLibrary();
    ForgetCamera();
    return download.failure == DownloadFailure::NoStore ? ScanCameraResult::NoStore : ScanCameraResult::NoCamera;
  }
  if (empty) ResetPictureTable();
  return ScanCameraResult::Opened;
}

bool EnlargeByDefault() { return enlarge_by_default; }

void CloseScanCamera() {
  DeletePictureStore();
  UnloadImagingLibrary();
  ForgetCamera();
}

int ScanItemCount() { return picture_table.item_count; }

FrameSize PlannedFrameSize(int item, const ScanOptionValues& values) {
  const PictureRecord* record = DecodedRecord(item);
  if (record == nullptr) return {};
  if (values.preview) return {kThumbnailWidth, kThumbnailHeight};
  ApplyScanValues(values);
  const int rows = record->height * (record->half_height ? 2 : 1);
  return {UpscaledWidth(record->width), UpscaledHeight(rows)};
}

bool DecodeScanItem(int item, const ScanOptionValues& values, std::vector<uint8_t>* rows, FrameSize* size) {
  const int record = FindItem(item, nullptr);
  if (record < 0) return false;
  ApplyScanValues(values);
  void* bitmap = nullptr;
  if (values.preview) {
    bitmap = MakeThumbnail(item);
  } else {
    // Exactly the data source's transfer: the current picture, decoded, then
    // enlarged when asked.
    const int32_t current = picture_table.current_picture;
    picture_table.current_picture = record;
    bitmap = UpscalePicture(DecodeCurrentPicture());
    picture_table.current_picture = current;
  }
  const bool ok = RgbRowsFromBitmap(bitmap, BlockSize(bitmap), rows, size);
  FreeBlock(bitmap);
  return ok;
}
