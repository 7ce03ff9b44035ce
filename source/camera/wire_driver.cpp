// The camera wire's driver: each device on the platform's device bus is a
// stream that answers a friendly-name query, a handle query and the 40-byte
// property requests (framing in camera_wire.h). The data of a block read
// follows its reply on the stream and is kept here; the reply's word 3 is a
// token that stands for it.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "camera/camera_channel.h"
#include "camera/camera_driver.h"
#include "platform/ascii_case.h"
#include "platform/debug_log.h"

namespace {

bool SendMessage(DeviceStream& stream, uint32_t kind, const void* body, uint32_t length) {
  CameraWireHeader header{CAMWIRE_MAGIC, kind, 0, length};
  if (!stream.Write(&header, sizeof header)) return false;
  return length == 0 || stream.Write(body, length);
}

// Reads a reply header and checks it belongs to the request just sent and
// announces a body the reader is willing to take.
bool ReadReplyHeader(DeviceStream& stream, uint32_t kind, uint32_t min_length, uint32_t max_length,
                     CameraWireHeader* header) {
  if (!stream.Read(header, sizeof *header)) return false;
  return header->magic == CAMWIRE_MAGIC && header->kind == kind && header->length >= min_length &&
         header->length <= max_length;
}

std::string_view FriendlyName() {
  return {camera_channel.friendly_name, strnlen(camera_channel.friendly_name, kFriendlyNameSize)};
}

// Asks the device for its friendly name into the 80-byte buffer, cut at a
// character boundary.
bool QueryFriendlyName(DeviceStream& stream) {
  std::memset(camera_channel.friendly_name, 0, kFriendlyNameSize);
  CameraWireHeader header;
  if (!SendMessage(stream, CAMWIRE_NAME_QUERY, nullptr, 0)) return false;
  if (!ReadReplyHeader(stream, CAMWIRE_NAME_QUERY, 0, CAMWIRE_MAX_NAME_BYTES, &header)) return false;
  char name[CAMWIRE_MAX_NAME_BYTES];
  if (header.length > 0 && !stream.Read(name, header.length)) return false;
  if (header.result != CAMWIRE_OK) return false;
  std::size_t n = std::min<std::size_t>(header.length, kFriendlyNameSize - 1);
  // A cut in the middle of a UTF-8 sequence drops the whole character.
  if (n < header.length) {
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  // A NUL inside the name ends it, as it would in the driver's string.
  std::memcpy(camera_channel.friendly_name, name, n);
  return true;
}

void DropBlock() {
  camera_channel.block_data.clear();
  camera_channel.block_data.shrink_to_fit();
  camera_channel.block_held = false;
  camera_channel.block_token = 0;
}

class WireDriver final : public CameraDriver {
 public:
  bool Find(const char* name) override {
    DeviceBus& bus = CurrentDeviceBus();
    std::vector<std::string> devices = bus.ListDevices();
    if (devices.empty()) return false;
    Release();
    for (const std::string& device : devices) {
      std::unique_ptr<DeviceStream> stream = bus.OpenDevice(device);
      if (!stream) {
        if (bus.LastOpenDenied()) {
          camera_channel.denied = true;
          DebugLog("%s: permission denied: the camera's socket is open only to the group that serves it",
                   bus.LockKey(device).c_str());
        }
        continue;
      }
      if (!QueryFriendlyName(*stream)) continue;
      if (StartsWithIgnoringAsciiCase(FriendlyName(), name)) {
        camera_channel.capture_filter = std::move(stream);
        camera_channel.broken = false;
        camera_channel.device = device;
        camera_channel.denied = false;
        return true;
      }
    }
    return false;
  }

  std::string LockKey() override { return CurrentDeviceBus().LockKey(camera_channel.device); }

  bool OpenHandle() override {
    if (!camera_channel.capture_filter || camera_channel.broken) return false;
    DeviceStream& stream = *camera_channel.capture_filter;
    CameraWireHeader header;
    uint32_t handle = 0;
    if (!SendMessage(stream, CAMWIRE_HANDLE_QUERY, nullptr, 0) ||
        !ReadReplyHeader(stream, CAMWIRE_HANDLE_QUERY, sizeof handle, sizeof handle, &header) ||
        !stream.Read(&handle, sizeof handle)) {
      camera_channel.broken = true;
      return false;
    }
    if (header.result == CAMWIRE_BUSY) {
      DebugLog("the camera's driver serves another session; one session at a time");
      camera_channel.busy = true;
    }
    if (header.result != CAMWIRE_OK) return false;
    camera_channel.device_handle = handle;
    return true;
  }

  void Release() override {
    camera_channel.capture_filter.reset();
    DropBlock();
    camera_channel.broken = false;
  }

  bool Send(CameraPropertyRequest& request) override {
    if (!camera_channel.capture_filter || camera_channel.broken) return false;
    DeviceStream& stream = *camera_channel.capture_filter;
    CameraWireHeader header;
    CameraPropertyRequest reply;
    const uint32_t max_length = sizeof reply + CAMWIRE_MAX_BLOCK_BYTES;
    if (!SendMessage(stream, CAMWIRE_PROPERTY, &request, sizeof request) ||
        !ReadReplyHeader(stream, CAMWIRE_PROPERTY, sizeof reply, max_length, &header) ||
        !stream.Read(&reply, sizeof reply)) {
      camera_channel.broken = true;
      return false;
    }
    const uint32_t data_length = header.length - static_cast<uint32_t>(sizeof reply);
    const bool ok = header.result == CAMWIRE_OK;
    const bool keeps_data = ok && request.id == CAMPROP_BLOCK_GET;
    if (data_length > 0) {
      std::vector<uint8_t> data(data_length);
      if (!stream.Read(data.data(), data_length)) {
        camera_channel.broken = true;
        return false;
      }
      // Data after any other reply is not ours to keep; it was read only to
      // stay in step with the stream.
      if (keeps_data) camera_channel.block_data = std::move(data);
    } else if (keeps_data) {
      camera_channel.block_data.clear();
    }
    if (!ok) return false;
    request = reply;
    if (keeps_data) {
      camera_channel.block_token = reply.payload[3];
      camera_channel.block_held = true;
    }
    return true;
  }

  // Resolves the token a block reply gave: the data kept from that reply.
  const uint8_t* BlockData(const CameraPropertyRequest& reply, std::size_t* available) override {
    if (!camera_channel.block_held || camera_channel.block_token != reply.payload[3]) {
      *available = 0;
      return nullptr;
    }
    *available = camera_channel.block_data.size();
    return camera_channel.block_data.data();
  }

  void ForgetBlock() override { DropBlock(); }
};

WireDriver wire_driver;

}  // namespace

CameraDriver& WireCameraDriver() { return wire_driver; }
