// A device directory with one simulated camera answered in this process: the
// channel's requests go straight to a SimCamera, without a socket or a
// thread, so a fuzzer can drive whole downloads quickly and repeatably.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_bus.h"
#include "simcam.h"

// A stream that answers each request from the bus's SimCamera within the same Write call, and
// shares the bus's gone flag.
class SimLoopbackStream final : public DeviceStream {
 public:
  // Both the camera and the flag belong to the bus, so the bus must outlive the stream, and Unplug
  // must not come while a stream is still in use.
  SimLoopbackStream(SimCamera& camera, bool* gone) : camera_(camera), gone_(gone) {}

  bool Write(const void* data, std::size_t size) override {
    if (*gone_) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    in_.insert(in_.end(), p, p + size);
    // Replies are queued before Write returns, so the caller's next Read finds them at once.
    Answer();
    return true;
  }

  bool Read(void* data, std::size_t size) override {
    // A read asking for more than is queued fails and consumes nothing: with 10 bytes queued, a
    // 16-byte read returns false and leaves at_ where it was.
    if (out_.size() - at_ < size) return false;
    std::memcpy(data, out_.data() + at_, size);
    at_ += size;
    // Resetting once everything is consumed keeps out_ from growing over a whole download.
    if (at_ == out_.size()) {
      out_.clear();
      at_ = 0;
    }
    return true;
  }

 private:
  void Reply(uint32_t kind, uint32_t result, const void* body, std::size_t size) {
    const CameraWireHeader header{CAMWIRE_MAGIC, kind, result, static_cast<uint32_t>(size)};
    const auto* h = reinterpret_cast<const uint8_t*>(&header);
    out_.insert(out_.end(), h, h + sizeof header);
    const auto* b = static_cast<const uint8_t*>(body);
    if (size > 0) out_.insert(out_.end(), b, b + size);
  }

  // Answers every complete message waiting, as the driver's socket would.
  void Answer() {
    while (in_.size() >= sizeof(CameraWireHeader)) {
      CameraWireHeader header;
      std::memcpy(&header, in_.data(), sizeof header);
      // An incomplete body stays in in_, header included, until a later Write completes it.
      if (in_.size() - sizeof header < header.length) return;
      std::vector<uint8_t> body(in_.begin() + sizeof header, in_.begin() + sizeof header + header.length);
      in_.erase(in_.begin(), in_.begin() + sizeof header + header.length);
      if (header.kind == CAMWIRE_NAME_QUERY) {
        const std::string& name = camera_.FriendlyName();
        Reply(CAMWIRE_NAME_QUERY, CAMWIRE_OK, name.data(), name.size());
      } else if (header.kind == CAMWIRE_HANDLE_QUERY) {
        uint32_t handle = 0;
        const bool ok = camera_.OpenHandle(&handle);
        Reply(CAMWIRE_HANDLE_QUERY, ok ? CAMWIRE_OK : CAMWIRE_FAILED, &handle, sizeof handle);
      } else if (header.kind == CAMWIRE_PROPERTY && body.size() == sizeof(CameraPropertyRequest)) {
        CameraPropertyRequest request;
        std::memcpy(&request, body.data(), sizeof request);
        const SimReply reply = camera_.HandleProperty(request);
        // The reply body is the echoed request buffer followed by the data.
        std::vector<uint8_t> message(sizeof reply.buffer + reply.data.size());
        std::memcpy(message.data(), &reply.buffer, sizeof reply.buffer);
        if (!reply.data.empty()) std::memcpy(message.data() + sizeof reply.buffer, reply.data.data(), reply.data.size());
        Reply(CAMWIRE_PROPERTY, reply.result, message.data(), message.size());
        // The reply stays queued and readable, but later writes fail and the bus lists no device.
        if (reply.close_after) *gone_ = true;
      } else {
        *gone_ = true;
        return;
      }
    }
  }

  SimCamera& camera_;
  bool* gone_;
  std::vector<uint8_t> in_;
  std::vector<uint8_t> out_;
  std::size_t at_ = 0;
};

class SimLoopbackBus final : public DeviceBus {
 public:
  void Serve(SimCamConfig config) { Serve(SimCamera(std::move(config))); }
  // A camera as it stands, frames it already rendered included.
  void Serve(SimCamera camera) {
    camera_ = std::make_unique<SimCamera>(std::move(camera));
    // Serving a camera clears the gone flag, so the device can be listed and opened again.
    gone_ = false;
  }
  void Unplug() { camera_.reset(); }

  std::vector<std::string> ListDevices() override {
    if (!camera_ || gone_) return {};
    return {"simcam0"};
  }
  std::unique_ptr<DeviceStream> OpenDevice(const std::string& name) override {
    // Each open makes a fresh stream with empty buffers over the same camera.
    if (!camera_ || gone_ || name != "simcam0") return nullptr;
    return std::make_unique<SimLoopbackStream>(*camera_, &gone_);
  }

 private:
  std::unique_ptr<SimCamera> camera_;
  bool gone_ = false;
};
