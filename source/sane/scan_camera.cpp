#include "sane/scan_camera.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "abi/camera_wire.h"
#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/picture_fetch.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/settings.h"
#include "platform/device_bus.h"
#include "platform/directories.h"
#include "platform/memory.h"
#include "sane/scan_log.h"

namespace {

// How far each of the camera's pictures has come. The picture table's record
// i is camera picture i, so the store's file i is too.
enum class Slot : uint8_t {
  Unread,
  Unaccepted,  // parameters read: a size the store does not take
  Described,   // parameters in the record
  Stored,      // data in the store
  Failed,      // the camera could not deliver it
};

struct ScanCamera {
  bool connected = false;  // the camera is in transfer mode, waiting for requests
  bool enlarge_by_default = false;
  int last_selected = -1;
  std::vector<int> items;  // camera index of each item
  std::array<Slot, kMaxPictures> slots{};
};

ScanCamera scan_camera;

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
  std::string LockKey(const std::string& name) override { return base_.LockKey(name); }
  bool LastOpenDenied() const override { return base_.LastOpenDenied(); }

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
  scan_camera = ScanCamera{};
}

void ApplyScanValues(const ScanOptionValues& values) {
  image_adjustments.brightness = values.brightness;
  image_adjustments.contrast = values.contrast;
  image_adjustments.quality = QualityPercent(values.quality);
  camera_state.enlarge_photos = values.enlarge ? 1 : 0;
}

bool CameraReachable() {
  return scan_camera.connected && camera_channel.capture_filter != nullptr && !camera_channel.broken;
}

void Select(int index) {
  if (scan_camera.last_selected == index) return;
  SelectPicture(index);
  scan_camera.last_selected = index;
}

// The picture's parameters into its record, once. A request the driver
// failed meanwhile may have left the camera on another picture or answered
// another parameter: read once more, then given up as failed.
Slot Describe(int index) {
  Slot& slot = scan_camera.slots[index];
  if (slot != Slot::Unread) return slot;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!CameraReachable()) return slot = Slot::Failed;
    const uint32_t failed_before = camera_channel.failed_requests;
    Select(index);
    const bool accepted = ReadPictureRecord(index);
    // A camera gone during the reads answers zeros, which look like a size.
    if (!CameraReachable()) return slot = Slot::Failed;
    if (camera_channel.failed_requests != failed_before) {
      scan_camera.last_selected = -1;  // the select may not have happened
      continue;
    }
    if (!accepted) ScanLog("the camera's picture %d has a size the decoding does not take", index + 1);
    return slot = accepted ? Slot::Described : Slot::Unaccepted;
  }
  ScanLog("the camera failed the requests for its picture %d twice", index + 1);
  return slot = Slot::Failed;
}

// The picture's data into its file, once; read once more when the camera
// failed a request and delivered less than the picture.
ItemFetch Store(int index) {
  Slot& slot = scan_camera.slots[index];
  if (slot == Slot::Stored) return ItemFetch::Ready;
  if (slot != Slot::Described || !CameraReachable()) {
    slot = Slot::Failed;
    return ItemFetch::Failed;
  }
  // The store is made for the first picture that needs it: a program that
  // only opens and looks (or is killed while opening) leaves nothing behind.
  if (!PictureStoreReady() && !CreatePictureStore()) {
    ScanLog("no private folder for the pictures could be made in the temporary folder (TMPDIR)");
    return ItemFetch::NoStore;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint32_t failed_before = camera_channel.failed_requests;
    Select(index);
    // A select that failed leaves the camera on another picture.
    if (camera_channel.failed_requests != failed_before) {
      scan_camera.last_selected = -1;
      continue;
    }
    const FetchResult result = FetchPictureData(index);
    if (result == FetchResult::NoBuffer) return ItemFetch::NoMemory;
    // The file is written, but a camera that can no longer deliver may have
    // sent anything: the picture is not used.
    if (QueryCameraProperty(CAMPROP_ALIVE) == 0 || !CameraReachable()) {
      ScanLog("the camera went away while its picture %d was read", index + 1);
      slot = Slot::Failed;
      scan_camera.connected = false;
      ReleaseCamera();
      return ItemFetch::Failed;
    }
    if (camera_channel.failed_requests != failed_before && result == FetchResult::Incomplete) {
      scan_camera.last_selected = -1;
      continue;
    }
    if (result == FetchResult::NotWritten) {
      // Nothing half-written stays under the picture's name.
      char path[kStorePathSize + 16];
      if (StorePicturePath(index, path, sizeof path)) RemoveFile(path);
      ScanLog("the camera's picture %d could not be written to the picture store in %s (its disk is full, or the "
              "folder is gone)",
              index + 1, picture_store.store_dir);
      slot = Slot::Failed;
      return ItemFetch::Failed;
    }
    slot = Slot::Stored;
    return ItemFetch::Ready;
  }
  ScanLog("the camera failed the requests for its picture %d twice", index + 1);
  slot = Slot::Failed;
  return ItemFetch::Failed;
}

// The substitution rule for a clip at `index`: the running sum of the size
// codes of every accepted picture up to it, so every picture before it must
// be described. Sets the record's use_next as a download would.
ItemFetch ApplySubstitution(int index, const std::atomic<bool>& cancel) {
  PictureRecord& record = picture_table.records[index];
  record.use_next = 0;
  if (!SubstitutionRuleOn() || record.kind == kPicturePhoto) return ItemFetch::Ready;
  int counter = 0;
  for (int i = 0; i <= index; ++i) {
    if (cancel.load()) return ItemFetch::Cancelled;
    const Slot slot = Describe(i);
    if (slot == Slot::Failed) return ItemFetch::Failed;
    if (slot == Slot::Unaccepted) continue;
    counter += SubstitutionSizeCode(picture_table.records[i].width, picture_table.records[i].height);
  }
  if (!TakesNextPictureData(record.kind, counter)) return ItemFetch::Ready;
  // The last picture has nothing to borrow from; nor, here, has one whose
  // next picture the store does not take.
  const int next = index + 1;
  if (next < picture_table.picture_count && Describe(next) == Slot::Described) record.use_next = 1;
  return ItemFetch::Ready;
}

// A program that ends (exit, or returning from main) with the camera still
// open leaves no picture store behind either. Only the store's plain state is
// used, whatever has been torn down before.
__attribute__((destructor)) void DeleteStoreAtUnload() {
  if (PictureStoreReady()) DeletePictureStore();
}

}  // namespace

std::vector<ScanDevice> ListScanDevices() {
  std::vector<ScanDevice> devices;
  char configured[kDeviceNameSize];
  ConfiguredDeviceName(configured);
  for (const std::string& name : CurrentDeviceBus().ListDevices()) {
    ScopedOneDevice only(name);
    // An open camera keeps its connection: each device is asked through a
    // connection of its own.
    CameraChannelState saved = std::move(camera_channel);
    ResetCameraChannel();
    if (FindCamera(configured)) {
      devices.push_back({name, camera_channel.friendly_name});
    } else if (camera_channel.denied) {
      ScanLog("%s: permission denied: its socket in %s is open only to the group that serves the camera",
              name.c_str(), DeviceDirectory().c_str());
    }
    ReleaseCamera();
    camera_channel = std::move(saved);
  }
  return devices;
}

ScanCameraResult OpenScanCamera(const std::string& device) {
  ForgetCamera();
  std::string name = device;
  if (name.empty()) {
    std::vector<ScanDevice> devices = ListScanDevices();
    if (devices.empty()) {
      ScanLog("no camera in the device directory %s", DeviceDirectory().c_str());
      return ScanCameraResult::NoCamera;
    }
    name = devices.front().name;
  }

  LoadImagingLibrary();
  if (imaging_library.IP_hDIB == nullptr) {
    ScanLog("the imaging library KX3300_IP.DLL is missing beside the backend, or has no IP_hDIB");
    UnloadImagingLibrary();
    return ScanCameraResult::NoLibrary;
  }
  // The open's outcome becomes a status: the scanning program tells its user.
  OpenFailure failure = OpenFailure::None;
  bool opened = false;
  {
    ScopedOneDevice only(name);
    opened = OpenCamera(&failure);
  }
  scan_camera.enlarge_by_default = camera_state.enlarge_photos != 0;
  // A camera without pictures is an empty document feeder rather than a
  // missing camera.
  if (!opened && failure != OpenFailure::NoPictures) {
    ScanCameraResult result = ScanCameraResult::NoCamera;
    if (failure == OpenFailure::Busy) {
      ScanLog("%s is in use by another program (a scan or a download); one session at a time", name.c_str());
      result = ScanCameraResult::Busy;
    } else if (camera_channel.denied) {
      ScanLog("%s: permission denied: its socket in %s is open only to the group that serves the camera",
              name.c_str(), DeviceDirectory().c_str());
      result = ScanCameraResult::Denied;
    } else {
      ScanLog("%s is not a camera that answers (no such socket, not reachable, or no usable camera)", name.c_str());
    }
    UnloadImagingLibrary();
    ForgetCamera();
    return result;
  }
  scan_camera.connected = opened;
  // The table has room for the first pictures only, as a download has.
  const int pictures = opened ? std::min<int>(picture_table.camera_picture_count, kMaxPictures) : 0;
  picture_table.picture_count = pictures;
  for (int i = 0; i < pictures; ++i) {
    const uint8_t kind = camera_state.picture_kinds[i];
    if (kind == kPicturePhoto || kind == kPictureClipStart) scan_camera.items.push_back(i);
  }
  picture_table.item_count = static_cast<int32_t>(scan_camera.items.size());
  return ScanCameraResult::Opened;
}

bool EnlargeByDefault() { return scan_camera.enlarge_by_default; }

void CloseScanCamera() {
  if (CameraReachable()) FinishWithCamera();
  DeletePictureStore();
  UnloadImagingLibrary();
  ForgetCamera();
}

int ScanItemCount() { return static_cast<int>(scan_camera.items.size()); }

ItemFetch FetchScanItem(int item, bool with_data, const std::atomic<bool>& cancel) {
  if (item < 0 || item >= ScanItemCount()) return ItemFetch::Failed;
  const int index = scan_camera.items[static_cast<std::size_t>(item)];
  const Slot slot = Describe(index);
  if (slot == Slot::Unaccepted) return ItemFetch::Unaccepted;
  if (slot == Slot::Failed) return ItemFetch::Failed;
  if (slot == Slot::Described) {
    const ItemFetch substitution = ApplySubstitution(index, cancel);
    if (substitution != ItemFetch::Ready) return substitution;
  }
  if (!with_data) return ItemFetch::Ready;
  const ItemFetch own = Store(index);
  if (own != ItemFetch::Ready) return own;
  PictureRecord& record = picture_table.records[index];
  // Had the next picture not arrived, a download would have ended with this
  // one, which then keeps its own data.
  if (record.use_next && Store(index + 1) != ItemFetch::Ready) record.use_next = 0;
  return ItemFetch::Ready;
}

FrameSize PlannedFrameSize(int item, const ScanOptionValues& values) {
  if (item < 0 || item >= ScanItemCount()) return {};
  int index = scan_camera.items[static_cast<std::size_t>(item)];
  if (scan_camera.slots[index] != Slot::Described && scan_camera.slots[index] != Slot::Stored) return {};
  if (values.preview) return {kThumbnailWidth, kThumbnailHeight};
  // A picture that takes the next one's data has that one's size.
  if (picture_table.records[index].use_next) ++index;
  const PictureRecord& record = picture_table.records[index];
  ApplyScanValues(values);
  const int rows = record.height * (record.half_height ? 2 : 1);
  return {UpscaledWidth(record.width), UpscaledHeight(rows)};
}

bool DecodeScanItem(int item, const ScanOptionValues& values, std::vector<uint8_t>* rows, FrameSize* size) {
  if (item < 0 || item >= ScanItemCount()) return false;
  ApplyScanValues(values);
  // Exactly the data source's transfer: the current picture, decoded, then
  // enlarged when asked; or its thumbnail.
  picture_table.current_picture = scan_camera.items[static_cast<std::size_t>(item)];
  void* decoded = DecodeCurrentPicture();
  void* bitmap = values.preview ? ThumbnailOf(decoded) : UpscalePicture(decoded);
  const bool ok = RgbRowsFromBitmap(bitmap, BlockSize(bitmap), rows, size);
  FreeBlock(bitmap);
  return ok;
}
