// The simulated camera answering whatever a client sends on its socket: any
// property request, in any order, with any payload, against a camera of any
// of its misbehaviours. Every reply must stay within the framing's limits and
// every block's announced length must match the data that follows it.
//
// Input: three bytes shaping the camera (pictures, status, busy polls,
// substitution, going away, extra block bytes), then requests of 1 + 8
// bytes each: which property (mostly a known one) and payload words 1 and 3.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "abi/camera_wire.h"
#include "simcam.h"

namespace {

constexpr uint32_t kProperties[] = {CAMPROP_ALIVE,        CAMPROP_PRESENCE,   CAMPROP_HOST_INFO, CAMPROP_BLOCK_GET,
                                    CAMPROP_BLOCK_FREE,   CAMPROP_REG_SELECT, CAMPROP_REG_READ,  CAMPROP_REG_WRITE,
                                    CAMPROP_BLOCK_LENGTH};

// Small pictures made once per process: a photo, a two-frame clip, a
// half-height photo.
const std::vector<SimPicture>& Pictures() {
  static const std::vector<SimPicture> pictures = [] {
    std::vector<SimPicture> all{MakePhoto(88, 72, 1)};
    for (SimPicture& frame : MakeClip(88, 72, 2, 2)) all.push_back(frame);
    all.push_back(MakePhoto(176, 72, 3));
    for (SimPicture& p : all) {
      const int rows = p.width > 2 * p.height ? 2 * p.height : p.height;
      p.rgb.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(rows) * 3, 0x5A);
    }
    return all;
  }();
  return pictures;
}

uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  SimCamConfig config;
  const std::vector<SimPicture>& pictures = Pictures();
  config.pictures.assign(pictures.begin(), pictures.begin() + data[0] % (pictures.size() + 1));
  config.no_status_register = data[0] & 0x10;
  config.status = (data[0] & 0x20) ? 0 : 0x20 | (data[1] & 0x1F);
  config.status_delay = (data[1] >> 5) & 3;
  config.busy_polls = data[2] & 3;
  config.subst = (data[2] >> 2) & 1;
  config.presence = (data[2] >> 3) & 1;
  config.refuse_handle = (data[2] >> 4) & 1;
  config.gone_after = (data[2] & 0x20) ? (data[1] & 3) : -1;
  config.extra_block_bytes = (data[2] & 0x40) ? 256 : 0;
  SimCamera camera(std::move(config));
  uint32_t handle = 0;
  camera.OpenHandle(&handle);

  for (std::size_t at = 3; at + 9 <= size; at += 9) {
    CameraPropertyRequest request{};
    PrepareCameraRequest(request, 0, KSPROPERTY_TYPE_GET);
    const uint8_t pick = data[at];
    request.id = pick < 0xF0 ? kProperties[pick % std::size(kProperties)] : pick;
    request.flags = (pick & 1) ? KSPROPERTY_TYPE_SET : KSPROPERTY_TYPE_GET;
    if (pick == 0xFF) request.set[0] ^= 1;  // a property set that is not the camera's
    request.payload[1] = Word(data + at + 1);
    request.payload[3] = Word(data + at + 5);
    const SimReply reply = camera.HandleProperty(request);
    if (reply.data.size() > CAMWIRE_MAX_BLOCK_BYTES) std::abort();
    if (!reply.data.empty() && reply.buffer.payload[2] != reply.data.size()) std::abort();
  }
  return 0;
}
