// The SANE entry points. The dll backend finds them by the backend's name
// (sane_snapsrc_*); nothing else leaves the library. Every call runs on the
// frontend's thread; one camera can be open at a time, because the camera
// layer below keeps one picture table per process.
#include <sane/sane.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_bus.h"

#include "sane/scan_camera.h"
#include "sane/scan_config.h"
#include "sane/scan_frame.h"
#include "sane/scan_options.h"
#include "sane/scan_sequence.h"

#define SNAPSRC_SANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr SANE_Int kBackendBuild = 1;
constexpr char kDeviceType[] = "still camera";

struct ScanHandle {
  ScanOptionTable options;
  ScanOptionValues values;
  ScanSequence sequence;
  FrameReader reader;
  // The frame of the running scan, from its start to the next start.
  FrameSize frame;
  bool started = false;
};

struct DeviceRecord {
  std::string name;
  std::string vendor;
  std::string model;
  SANE_Device device;
};

struct BackendState {
  // The device directory snapsrc.conf names, while the backend is initialised.
  std::unique_ptr<DeviceBus> configured_bus;
  std::vector<DeviceRecord> devices;
  std::vector<const SANE_Device*> device_list;
  ScanHandle* open_handle = nullptr;
};

BackendState backend;

// "KX3300A Digital Camera": the first word names the maker's chip, the rest
// the product; frontends show "vendor model".
void SplitFriendlyName(const std::string& friendly, std::string* vendor, std::string* model) {
  const std::size_t space = friendly.find(' ');
  if (space == std::string::npos) {
    *vendor = friendly;
    model->clear();
    return;
  }
  *vendor = friendly.substr(0, space);
  *model = friendly.substr(space + 1);
}

void RebuildDeviceList() {
  backend.device_list.clear();
  backend.devices.clear();
  for (ScanDevice& found : ListScanDevices()) {
    DeviceRecord record;
    record.name = std::move(found.name);
    SplitFriendlyName(found.friendly_name, &record.vendor, &record.model);
    backend.devices.push_back(std::move(record));
  }
  // The strings stay where they are from here on: the vector is complete.
  for (DeviceRecord& record : backend.devices) {
    record.device = {record.name.c_str(), record.vendor.c_str(), record.model.c_str(), kDeviceType};
    backend.device_list.push_back(&record.device);
  }
  backend.device_list.push_back(nullptr);
}

// The frontend's handle, if it is the one open camera's.
ScanHandle* Open(SANE_Handle handle) {
  return handle != nullptr && handle == backend.open_handle ? backend.open_handle : nullptr;
}

void CloseHandle() {
  delete backend.open_handle;
  backend.open_handle = nullptr;
  CloseScanCamera();
}

SANE_Status StatusOf(ScanCameraResult result) {
  switch (result) {
    case ScanCameraResult::Opened: return SANE_STATUS_GOOD;
    case ScanCameraResult::NoCamera: return SANE_STATUS_INVAL;
    case ScanCameraResult::NoLibrary: return SANE_STATUS_IO_ERROR;
    case ScanCameraResult::NoStore: return SANE_STATUS_ACCESS_DENIED;
  }
  return SANE_STATUS_INVAL;
}

}  // namespace

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_init(SANE_Int* version_code, SANE_Auth_Callback) {
  if (version_code != nullptr) *version_code = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, kBackendBuild);
  const char* devices = std::getenv("SNAPSRC_DEVICES");
  if (backend.configured_bus == nullptr && (devices == nullptr || *devices == '\0')) {
    const ScanConfig config = ReadScanConfig();
    if (!config.devices.empty()) {
      backend.configured_bus = MakeDeviceDirectoryBus(config.devices);
      InstallDeviceBus(backend.configured_bus.get());
    }
  }
  return SANE_STATUS_GOOD;
}

SNAPSRC_SANE_EXPORT void sane_snapsrc_exit(void) {
  if (backend.open_handle != nullptr) CloseHandle();
  if (backend.configured_bus != nullptr) InstallDeviceBus(nullptr);
  backend = BackendState{};
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_get_devices(const SANE_Device*** device_list, SANE_Bool) {
  if (device_list == nullptr) return SANE_STATUS_INVAL;
  // An open camera holds no connection (its pictures are all in the store),
  // so the directory can be looked through at any time.
  RebuildDeviceList();
  *device_list = backend.device_list.data();
  return SANE_STATUS_GOOD;
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_open(SANE_String_Const name, SANE_Handle* handle) {
  if (handle == nullptr) return SANE_STATUS_INVAL;
  *handle = nullptr;
  if (backend.open_handle != nullptr) return SANE_STATUS_DEVICE_BUSY;
  const std::string device = name != nullptr ? name : "";
  // A device is a name in the device directory, never a path.
  if (device.find('/') != std::string::npos || device == "." || device == "..") return SANE_STATUS_INVAL;

  const ScanCameraResult result = OpenScanCamera(device);
  if (result != ScanCameraResult::Opened) return StatusOf(result);

  auto* opened = new ScanHandle;
  BuildScanOptions(opened->options, ScanItemCount());
  // The camera's own setting is where enlargement starts.
  opened->values.enlarge = EnlargeByDefault();
  backend.open_handle = opened;
  *handle = opened;
  return SANE_STATUS_GOOD;
}

SNAPSRC_SANE_EXPORT void sane_snapsrc_close(SANE_Handle handle) {
  if (Open(handle) != nullptr) CloseHandle();
}

SNAPSRC_SANE_EXPORT const SANE_Option_Descriptor* sane_snapsrc_get_option_descriptor(SANE_Handle handle,
                                                                                    SANE_Int option) {
  ScanHandle* h = Open(handle);
  if (h == nullptr || option < 0 || option >= kOptionTotal) return nullptr;
  return &h->options.descriptors[option];
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action,
                                                            void* value, SANE_Int* info) {
  ScanHandle* h = Open(handle);
  if (info != nullptr) *info = 0;
  if (h == nullptr) return SANE_STATUS_INVAL;
  // A running frame keeps the options it started with.
  if (action != SANE_ACTION_GET_VALUE && h->reader.Delivering()) return SANE_STATUS_DEVICE_BUSY;
  const SANE_Status status = ControlScanOption(h->options, h->values, option, action, value, info);
  if (status == SANE_STATUS_GOOD && action == SANE_ACTION_SET_VALUE &&
      (option == kOptionPicture || option == kOptionBatchAll)) {
    RestartScanSequence(h->sequence);
  }
  if (status == SANE_STATUS_GOOD && action == SANE_ACTION_SET_VALUE) h->started = false;
  return status;
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_get_parameters(SANE_Handle handle, SANE_Parameters* params) {
  ScanHandle* h = Open(handle);
  if (h == nullptr || params == nullptr) return SANE_STATUS_INVAL;
  if (h->started) {
    *params = FrameParameters(h->frame);
  } else {
    *params = FrameParameters(PlannedFrameSize(PlannedScanItem(h->sequence, h->values, ScanItemCount()), h->values));
  }
  return SANE_STATUS_GOOD;
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_start(SANE_Handle handle) {
  ScanHandle* h = Open(handle);
  if (h == nullptr) return SANE_STATUS_INVAL;
  if (h->reader.Delivering()) return SANE_STATUS_DEVICE_BUSY;
  h->started = false;
  h->reader.Clear();
  const int item = NextScanItem(h->sequence, h->values, ScanItemCount());
  if (item == kNoScanItem) return SANE_STATUS_NO_DOCS;
  std::vector<uint8_t> rows;
  FrameSize size;
  if (!DecodeScanItem(item, h->values, &rows, &size)) return SANE_STATUS_IO_ERROR;
  h->frame = size;
  h->started = true;
  h->reader.Load(std::move(rows));
  return SANE_STATUS_GOOD;
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_read(SANE_Handle handle, SANE_Byte* data, SANE_Int max_length,
                                                  SANE_Int* length) {
  if (length != nullptr) *length = 0;
  ScanHandle* h = Open(handle);
  if (h == nullptr) return SANE_STATUS_INVAL;
  return h->reader.Read(data, max_length, length);
}

SNAPSRC_SANE_EXPORT void sane_snapsrc_cancel(SANE_Handle handle) {
  ScanHandle* h = Open(handle);
  if (h == nullptr) return;
  h->reader.Cancel();
  h->started = false;
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_set_io_mode(SANE_Handle handle, SANE_Bool non_blocking) {
  ScanHandle* h = Open(handle);
  if (h == nullptr) return SANE_STATUS_INVAL;
  // Every frame is developed at its start, so a read never waits on the
  // camera; there is nothing for a non-blocking mode to do.
  return non_blocking == SANE_FALSE ? SANE_STATUS_GOOD : SANE_STATUS_UNSUPPORTED;
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_get_select_fd(SANE_Handle handle, SANE_Int* fd) {
  if (fd != nullptr) *fd = -1;
  return Open(handle) != nullptr ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_INVAL;
}
