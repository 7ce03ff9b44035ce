/*
 * Keeps the one process-wide channel to a camera driver and builds register and block access out
 * of property requests. FindCamera binds either the installed driver or the platform's choice, and
 * OpenCameraHandle takes the device lock before it asks that driver for a handle. Every request
 * then goes through SendCameraRequest, which counts failures in camera_channel.failed_requests. A
 * register access is a select request followed by a read or write request. A block read sets a
 * length, fetches the block, copies it, hands the driver's buffer back, and then sets the length
 * back to zero.
 */
#include "camera/camera_channel.h"

#include <algorithm>
#include <cstring>

#include "camera/camera_driver.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "platform/host_version.h"

CameraChannelState camera_channel;

namespace {

// This pause comes before every register read, so a loop of N reads costs at least N times this
// many milliseconds.
constexpr uint32_t kRegisterReadWaitMs = 20;

// InstallCameraDriver sets this; while it is non-null, FindCamera uses it instead of
// ChooseCameraDriver.
CameraDriver* installed_driver = nullptr;

}  // namespace

// The driver is released before its pointer is cleared, so nothing bound is left behind;
// failed_requests is not cleared, so the failure count carries across a reset.
void ResetCameraChannel() {
  if (camera_channel.driver != nullptr) camera_channel.driver->Release();
  camera_channel.driver = nullptr;
  camera_channel.capture_filter.reset();
  camera_channel.device_handle = 0;
  std::memset(camera_channel.friendly_name, 0, kFriendlyNameSize);
  camera_channel.block_data.clear();
  // Clearing alone keeps the capacity; this also returns the memory.
  camera_channel.block_data.shrink_to_fit();
  camera_channel.block_held = false;
  camera_channel.block_token = 0;
  camera_channel.broken = false;
  camera_channel.device.clear();
  camera_channel.lock.reset();
  camera_channel.busy = false;
  camera_channel.denied = false;
}

// The name is read to at most kFriendlyNameSize bytes, so a name that fills the array without a
// terminator still gives a bounded key.
std::string CameraDriver::LockKey() {
  return "camera-" + std::string(camera_channel.friendly_name, strnlen(camera_channel.friendly_name, kFriendlyNameSize));
}

void InstallCameraDriver(CameraDriver* driver) { installed_driver = driver; }

bool FindCamera(const char* name) {
  // The earlier driver and lock are let go first, so a new search never holds two cameras.
  ReleaseCamera();
  camera_channel.busy = false;
  camera_channel.denied = false;
  CameraDriver& driver = installed_driver != nullptr ? *installed_driver : ChooseCameraDriver();
  // A null name becomes the empty name, which the driver matches against any device.
  if (!driver.Find(name == nullptr ? "" : name)) return false;
  // The driver is kept only on success; after a failed find, CameraConnectionLost is true.
  camera_channel.driver = &driver;
  return true;
}

bool OpenCameraHandle() {
  if (camera_channel.driver == nullptr) return false;
  // The lock comes first: a second session must not send the camera anything.
  if (!camera_channel.lock) {
    std::unique_ptr<DeviceLock> lock;
    // Only Busy stops the open; with any other result a lock left null is tried again on the next
    // open.
    if (LockDevice(camera_channel.driver->LockKey(), &lock) == DeviceLockResult::Busy) {
      DebugLog("%s is in use by another program (a scan or a download); one session at a time",
               camera_channel.driver->LockKey().c_str());
      camera_channel.busy = true;
      return false;
    }
    camera_channel.lock = std::move(lock);
  }
  // The lock stays held even when the handle fails; ReleaseCamera lets it go.
  return camera_channel.driver->OpenHandle();
}

// Only the driver and the lock are let go; device_handle, friendly_name and the block fields keep
// their values.
void ReleaseCamera() {
  if (camera_channel.driver != nullptr) camera_channel.driver->Release();
  camera_channel.driver = nullptr;
  camera_channel.lock.reset();
}

bool CameraConnectionLost() { return camera_channel.driver == nullptr || camera_channel.broken; }

bool SendCameraRequest(CameraPropertyRequest& request) {
  // With no driver, the request counts as a failure too.
  const bool ok = camera_channel.driver != nullptr && camera_channel.driver->Send(request);
  if (!ok) ++camera_channel.failed_requests;
  return ok;
}

uint8_t QueryCameraProperty(uint32_t id) {
  CameraPropertyRequest request{};
  PrepareCameraRequest(request, id, KSPROPERTY_TYPE_GET);
  request.payload[1] = 0;
  SendCameraRequest(request);
  // After a failed send, this reads the buffer as PrepareCameraRequest left it.
  return RequestValueByte(request);
}

void SetHostInfo(int flag) {
  CameraPropertyRequest request{};
  PrepareCameraRequest(request, CAMPROP_HOST_INFO, KSPROPERTY_TYPE_SET);
  uint8_t info = 0;
  // Bit 0 follows the host version's top bit and bit 1 follows any nonzero flag: a flag of 5 on a
  // host whose top bit is clear gives info 2.
  if (HostVersion() & 0x80000000u) info |= 1;
  if (flag != 0) info |= 2;
  request.payload[1] = info;
  request.payload[2] = 0;
  request.payload[3] = 0;
  SendCameraRequest(request);
}

bool ReadCameraRegister(uint8_t reg, uint8_t* value) {
  SleepMs(kRegisterReadWaitMs);
  CameraPropertyRequest request{};
  PrepareCameraRequest(request, CAMPROP_REG_SELECT, KSPROPERTY_TYPE_SET);
  SetRequestRegisterBytes(request, 0, reg);
  SendCameraRequest(request);
  PrepareCameraRequest(request, CAMPROP_REG_READ, KSPROPERTY_TYPE_GET);
  // Only the read's success is returned; a failed select shows only in failed_requests.
  bool ok = SendCameraRequest(request);
  // The value is written even when the read failed.
  if (value != nullptr) *value = RequestValueByte(request);
  return ok;
}

void WriteCameraRegister(uint8_t reg, uint8_t value) {
  CameraPropertyRequest request{};
  PrepareCameraRequest(request, CAMPROP_REG_SELECT, KSPROPERTY_TYPE_SET);
  // The select carries both the value and the register number; the write request that follows is
  // sent as a GET.
  SetRequestRegisterBytes(request, value, reg);
  SendCameraRequest(request);
  PrepareCameraRequest(request, CAMPROP_REG_WRITE, KSPROPERTY_TYPE_GET);
  SendCameraRequest(request);
}

std::size_t ReadCameraBlock(uint8_t* destination, std::size_t length) {
  // The driver's length word is 32 bits wide.
  const uint32_t asked = static_cast<uint32_t>(std::min<std::size_t>(length, UINT32_MAX));
  CameraPropertyRequest request{};
  PrepareCameraRequest(request, CAMPROP_BLOCK_LENGTH, KSPROPERTY_TYPE_SET);
  request.payload[1] = asked;
  SendCameraRequest(request);

  // The buffer is zeroed so nothing from the length reply carries into the fetch.
  std::memset(&request, 0, sizeof request);
  PrepareCameraRequest(request, CAMPROP_BLOCK_GET, KSPROPERTY_TYPE_GET);
  request.payload[1] = HostVersion();
  std::size_t copied = 0;
  if (SendCameraRequest(request)) {
    const uint32_t delivered = request.payload[2];
    const uint32_t token = request.payload[3];
    std::size_t available = 0;
    const uint8_t* data = camera_channel.driver->BlockData(request, &available);
    // The driver's count is believed only as far as the asked-for length and
    // the data that actually arrived.
    copied = std::min<std::size_t>({delivered, asked, available});
    // For example, delivered 5000, asked 4096 and available 4500 copy 4096 bytes.
    if (copied > 0 && destination != nullptr) std::memcpy(destination, data, copied);
    CameraPropertyRequest release{};
    PrepareCameraRequest(release, CAMPROP_BLOCK_FREE, KSPROPERTY_TYPE_SET);
    release.payload[1] = HostVersion();
    release.payload[3] = token;
    // A driver keeps a buffer that was not handed back and lends no other:
    // one failed release would fail every later picture.
    if (!SendCameraRequest(release) && !CameraConnectionLost()) {
      PrepareCameraRequest(release, CAMPROP_BLOCK_FREE, KSPROPERTY_TYPE_SET);
      release.payload[1] = HostVersion();
      release.payload[3] = token;
      SendCameraRequest(release);
    }
    // The release may have found the connection gone and let the driver go.
    if (camera_channel.driver != nullptr) camera_channel.driver->ForgetBlock();
  }

  // The length is set back to zero whether or not the fetch succeeded; a failed fetch returns 0.
  std::memset(&request, 0, sizeof request);
  PrepareCameraRequest(request, CAMPROP_BLOCK_LENGTH, KSPROPERTY_TYPE_SET);
  request.payload[1] = 0;
  SendCameraRequest(request);
  return copied;
}
