// The SANE entry points. The dll backend finds them by the backend's name
// (sane_snapsrc_*); nothing else leaves the library, and no exception leaves
// any of them. Every call but sane_cancel runs on the frontend's thread;
// sane_cancel may come from a signal handler or another thread and only
// leaves word for the next call. One camera can be open at a time, because
// the camera layer below keeps one picture table per process.
#include <sane/sane.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_bus.h"

#include "sane/scan_camera.h"
#include "sane/scan_config.h"
#include "sane/scan_frame.h"
#include "sane/scan_guard.h"
#include "sane/scan_log.h"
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
  // The frame of the running scan, from its start to its end.
  FrameSize frame;
  bool started = false;
  // The frame was read to its end and no start, cancel or option change has
  // come since: its parameters still hold. SANE's daemon reads a frame to
  // its end before it answers the network client's question for them.
  bool delivered = false;
  // What sane_cancel writes. It may run in a signal handler (scanimage calls
  // it from its own on the first Ctrl+C) or on another thread, so it only
  // stores these; the next call of the program's own acts on them.
  std::atomic<ScanPhase> phase{ScanPhase::Idle};
  std::atomic<ScanPhase> cancel_phase{ScanPhase::Idle};
  std::atomic<bool> cancel_requested{false};
};
static_assert(std::atomic<ScanPhase>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "sane_cancel stores only what a signal handler may");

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
    case ScanCameraResult::NoCamera: return SANE_STATUS_IO_ERROR;
    case ScanCameraResult::NoLibrary: return SANE_STATUS_IO_ERROR;
    case ScanCameraResult::NoStore: return SANE_STATUS_ACCESS_DENIED;
    case ScanCameraResult::Busy: return SANE_STATUS_DEVICE_BUSY;
    case ScanCameraResult::Denied: return SANE_STATUS_ACCESS_DENIED;
  }
  return SANE_STATUS_IO_ERROR;
}

SANE_Status StatusOf(ItemFetch fetch) {
  switch (fetch) {
    case ItemFetch::Ready: return SANE_STATUS_GOOD;
    case ItemFetch::Unaccepted: return SANE_STATUS_IO_ERROR;
    case ItemFetch::Failed: return SANE_STATUS_IO_ERROR;
    case ItemFetch::NoMemory: return SANE_STATUS_NO_MEM;
    case ItemFetch::Cancelled: return SANE_STATUS_CANCELLED;
    case ItemFetch::NoStore: return SANE_STATUS_ACCESS_DENIED;
  }
  return SANE_STATUS_IO_ERROR;
}

// Acts on a cancel that came since the program's last call; true when there
// was one. A frame still being read is cut off; a cancel that came as a frame
// or start was finishing counts as one after that frame.
bool TakeCancel(ScanHandle& h) {
  if (!h.cancel_requested.exchange(false)) return false;
  ScanPhase phase = h.cancel_phase.load();
  if (h.reader.Delivering()) {
    h.reader.Cancel();
    phase = ScanPhase::Delivering;
  } else if (phase == ScanPhase::Delivering || phase == ScanPhase::Starting) {
    phase = h.started ? PhaseAfterFrame(h.values) : ScanPhase::Idle;
  }
  CancelScanSequence(h.sequence, phase);
  h.started = false;
  h.delivered = false;
  h.phase = ScanPhase::Idle;
  return true;
}

// The next picture of the batch, fetched, developed and ready to be read.
SANE_Status StartFrame(ScanHandle& h) {
  for (;;) {
    const int item = NextScanItem(h.sequence, h.values, ScanItemCount());
    if (item == kNoScanItem) return SANE_STATUS_NO_DOCS;
    const ItemFetch fetch = FetchScanItem(item, true, h.cancel_requested);
    // The feeder passes over what the download would skip.
    if (fetch == ItemFetch::Unaccepted && h.values.source == ScanSource::Feeder) continue;
    if (fetch != ItemFetch::Ready) {
      if (fetch != ItemFetch::Cancelled) ScanLog("picture %d cannot be delivered", item + 1);
      return StatusOf(fetch);
    }
    std::vector<uint8_t> rows;
    FrameSize size;
    if (!DecodeScanItem(item, h.values, &rows, &size)) {
      ScanLog("picture %d cannot be developed", item + 1);
      return SANE_STATUS_IO_ERROR;
    }
    h.frame = size;
    h.started = true;
    h.reader.Load(std::move(rows));
    return SANE_STATUS_GOOD;
  }
}

}  // namespace

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_init(SANE_Int* version_code, SANE_Auth_Callback) {
  return GuardStatus([&] {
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
  });
}

SNAPSRC_SANE_EXPORT void sane_snapsrc_exit(void) {
  GuardVoid([] {
    if (backend.open_handle != nullptr) CloseHandle();
    if (backend.configured_bus != nullptr) InstallDeviceBus(nullptr);
    backend = BackendState{};
  });
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_get_devices(const SANE_Device*** device_list, SANE_Bool) {
  return GuardStatus([&] {
    if (device_list == nullptr) return SANE_STATUS_INVAL;
    // An open camera keeps its own connection; the directory can be looked
    // through at any time.
    RebuildDeviceList();
    *device_list = backend.device_list.data();
    return SANE_STATUS_GOOD;
  });
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_open(SANE_String_Const name, SANE_Handle* handle) {
  return GuardStatus([&] {
    if (handle == nullptr) return SANE_STATUS_INVAL;
    *handle = nullptr;
    if (backend.open_handle != nullptr) return SANE_STATUS_DEVICE_BUSY;
    const std::string device = name != nullptr ? name : "";
    // A device is a name in the device directory, never a path.
    if (device.find('/') != std::string::npos || device == "." || device == "..") return SANE_STATUS_INVAL;

    auto opened = std::make_unique<ScanHandle>();
    const ScanCameraResult result = OpenScanCamera(device);
    if (result != ScanCameraResult::Opened) return StatusOf(result);
    BuildScanOptions(opened->options, ScanItemCount());
    // The camera's own setting is where enlargement starts.
    opened->values.enlarge = EnlargeByDefault();
    backend.open_handle = opened.release();
    *handle = backend.open_handle;
    return SANE_STATUS_GOOD;
  });
}

SNAPSRC_SANE_EXPORT void sane_snapsrc_close(SANE_Handle handle) {
  GuardVoid([&] {
    if (Open(handle) != nullptr) CloseHandle();
  });
}

SNAPSRC_SANE_EXPORT const SANE_Option_Descriptor* sane_snapsrc_get_option_descriptor(SANE_Handle handle,
                                                                                    SANE_Int option) {
  return GuardValue<const SANE_Option_Descriptor*>(nullptr, [&]() -> const SANE_Option_Descriptor* {
    ScanHandle* h = Open(handle);
    if (h == nullptr || option < 0 || option >= kOptionTotal) return nullptr;
    return &h->options.descriptors[option];
  });
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action,
                                                            void* value, SANE_Int* info) {
  return GuardStatus([&] {
    ScanHandle* h = Open(handle);
    if (info != nullptr) *info = 0;
    if (h == nullptr) return SANE_STATUS_INVAL;
    TakeCancel(*h);
    // A running frame keeps the options it started with.
    if (action != SANE_ACTION_GET_VALUE && h->reader.Delivering()) return SANE_STATUS_DEVICE_BUSY;
    const ScanOptionValues before = h->values;
    const SANE_Status status = ControlScanOption(h->options, h->values, option, action, value, info);
    if (status != SANE_STATUS_GOOD || action != SANE_ACTION_SET_VALUE) return status;
    // Setting a choice again to what it was (some programs set every option
    // before each page) leaves the batch where it is.
    if (ChoosesPictures(option) && (before.source != h->values.source || before.picture != h->values.picture)) {
      RestartScanSequence(h->sequence);
    }
    h->started = false;
    h->delivered = false;
    return status;
  });
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_get_parameters(SANE_Handle handle, SANE_Parameters* params) {
  return GuardStatus([&] {
    ScanHandle* h = Open(handle);
    if (h == nullptr || params == nullptr) return SANE_STATUS_INVAL;
    TakeCancel(*h);
    if (h->started || h->delivered) {
      *params = FrameParameters(h->frame);
      return SANE_STATUS_GOOD;
    }
    // Before a start the picture's parameters are read (not its data), so the
    // size is the one the start will deliver.
    const int item = PlannedScanItem(h->sequence, h->values, ScanItemCount());
    if (item != kNoScanItem) FetchScanItem(item, false, h->cancel_requested);
    *params = FrameParameters(PlannedFrameSize(item, h->values));
    return SANE_STATUS_GOOD;
  });
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_start(SANE_Handle handle) {
  return GuardStatus([&] {
    ScanHandle* h = Open(handle);
    if (h == nullptr) return SANE_STATUS_INVAL;
    TakeCancel(*h);
    if (h->sequence.stopped) {
      h->sequence.stopped = false;
      return SANE_STATUS_CANCELLED;
    }
    if (h->reader.Delivering()) return SANE_STATUS_DEVICE_BUSY;
    h->started = false;
    h->delivered = false;
    h->reader.Clear();
    h->phase = ScanPhase::Starting;
    const SANE_Status status = StartFrame(*h);
    h->phase = status == SANE_STATUS_GOOD ? ScanPhase::Delivering : ScanPhase::Idle;
    // A cancel while the picture was fetched or developed ends the batch here.
    if (TakeCancel(*h)) return SANE_STATUS_CANCELLED;
    return status;
  });
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_read(SANE_Handle handle, SANE_Byte* data, SANE_Int max_length,
                                                  SANE_Int* length) {
  return GuardStatus([&] {
    if (length != nullptr) *length = 0;
    ScanHandle* h = Open(handle);
    if (h == nullptr) return SANE_STATUS_INVAL;
    TakeCancel(*h);
    const bool delivering = h->reader.Delivering();
    const SANE_Status status = h->reader.Read(data, max_length, length);
    if (delivering && status == SANE_STATUS_EOF) {
      h->started = false;
      h->delivered = true;
      h->phase = PhaseAfterFrame(h->values);
    }
    return status;
  });
}

SNAPSRC_SANE_EXPORT void sane_snapsrc_cancel(SANE_Handle handle) {
  // Only stores: this may be a signal handler.
  GuardVoid([&] {
    ScanHandle* h = Open(handle);
    if (h == nullptr) return;
    h->cancel_phase.store(h->phase.load());
    h->cancel_requested.store(true);
  });
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_set_io_mode(SANE_Handle handle, SANE_Bool non_blocking) {
  return GuardStatus([&] {
    ScanHandle* h = Open(handle);
    // The mode belongs to a scan: it is set between its start and its end.
    if (h == nullptr || !h->started) return SANE_STATUS_INVAL;
    // Every frame is developed at its start, so a read never waits on the
    // camera; there is nothing for a non-blocking mode to do.
    return non_blocking == SANE_FALSE ? SANE_STATUS_GOOD : SANE_STATUS_UNSUPPORTED;
  });
}

SNAPSRC_SANE_EXPORT SANE_Status sane_snapsrc_get_select_fd(SANE_Handle handle, SANE_Int* fd) {
  return GuardStatus([&] {
    if (fd != nullptr) *fd = -1;
    return Open(handle) != nullptr ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_INVAL;
  });
}
