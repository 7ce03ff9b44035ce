// A whole download from a camera that answers anything: the open, the count,
// every picture's parameters, the substitution rule, the busy and alive
// answers and every block read (its announced length, the data that really
// follows, the token, where the frame lies in it) come from the input. The
// download must keep its table and store consistent, close the connection
// whatever happens, and what it stored must decode or be refused safely.
//
// Input: four bytes of faults (the request that fails, the request after
// which the stream loses its framing; 0 for none), then the answers in the
// order the source asks: one byte per register read and per alive or
// presence query, two bytes (shape, fill) per block read. When the answers
// run out the camera is unplugged.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "abi/camera_wire.h"
#include "abi/kx3300_ip.h"
#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "default_flags.h"
#include "no_wait_clock.h"
#include "platform/device_bus.h"
#include "platform/memory.h"

namespace {

struct Answers {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  bool Take(uint8_t* byte) {
    if (size == 0) return false;
    *byte = *data++;
    --size;
    return true;
  }
};

// The driver's side of the socket: parses what the source sends and answers
// in well-formed framing with the input's values.
class HostileCamera final : public DeviceStream {
 public:
  HostileCamera(Answers* answers, uint32_t fail_at, uint32_t break_at)
      : answers_(answers), fail_at_(fail_at), break_at_(break_at) {}

  // The source sends a header and at most a 40-byte request; anything longer
  // would be a fault of the channel, and is dropped.
  bool Write(const void* data, std::size_t size) override {
    if (size > sizeof inbox_ - inbox_size_) return false;
    std::memcpy(inbox_ + inbox_size_, data, size);
    inbox_size_ += size;
    CameraWireHeader header;
    if (inbox_size_ < sizeof header) return true;
    std::memcpy(&header, inbox_, sizeof header);
    if (inbox_size_ < sizeof header + header.length) return true;
    Answer(header, inbox_ + sizeof header);
    inbox_size_ = 0;
    return true;
  }

  // The reply, then the block's data when there is one.
  bool Read(void* data, std::size_t size) override {
    auto* out = static_cast<uint8_t*>(data);
    const std::size_t from_reply = std::min(size, reply_size_ - reply_at_);
    std::memcpy(out, reply_ + reply_at_, from_reply);
    reply_at_ += from_reply;
    const std::size_t from_data = size - from_reply;
    if (from_data > block_.size() - block_at_) return false;
    if (from_data > 0) std::memcpy(out + from_reply, block_.data() + block_at_, from_data);
    block_at_ += from_data;
    return true;
  }

 private:
  // Replaces what is left of the last reply: the source reads each reply whole
  // before it sends again.
  void Reply(uint32_t kind, uint32_t result, const void* body, std::size_t length, std::size_t data_length = 0) {
    const CameraWireHeader header{CAMWIRE_MAGIC, kind, result, static_cast<uint32_t>(length + data_length)};
    std::memcpy(reply_, &header, sizeof header);
    std::memcpy(reply_ + sizeof header, body, length);
    reply_size_ = sizeof header + length;
    reply_at_ = 0;
    block_.clear();
    block_at_ = 0;
  }

  void Answer(const CameraWireHeader& header, const uint8_t* body) {
    if (header.kind == CAMWIRE_NAME_QUERY) {
      static constexpr char kName[] = "KX3300A hostile";
      Reply(CAMWIRE_NAME_QUERY, CAMWIRE_OK, kName, sizeof kName - 1);
      return;
    }
    if (header.kind == CAMWIRE_HANDLE_QUERY) {
      const uint32_t handle = 1;
      Reply(CAMWIRE_HANDLE_QUERY, CAMWIRE_OK, &handle, sizeof handle);
      return;
    }
    CameraPropertyRequest request;
    std::memcpy(&request, body, sizeof request);
    ++requests_;
    if (requests_ == break_at_) {
      Reply(CAMWIRE_PROPERTY, CAMWIRE_OK, &request, sizeof request);
      reply_[0] ^= 0xFF;  // the magic is gone
      return;
    }
    if (requests_ == fail_at_) {
      Reply(CAMWIRE_PROPERTY, CAMWIRE_FAILED, &request, sizeof request);
      return;
    }
    uint8_t value = 0;
    switch (request.id) {
      case CAMPROP_REG_READ:
      case CAMPROP_ALIVE:
      case CAMPROP_PRESENCE:
        if (!answers_->Take(&value)) return;  // unplugged: no reply comes
        if (request.id == CAMPROP_REG_READ && command_ == CAMCMD_PARAM) parameters_[argument_ % 32] = value;
        SetRequestValueByte(request, value);
        break;
      case CAMPROP_REG_SELECT:
        selected_ = request.payload[1];
        break;
      case CAMPROP_REG_WRITE:
        // The camera's own view of the last command and argument, so that a
        // block's frame can be placed where the picture it announced ends.
        if ((selected_ >> 8 & 0xFF) == CAMREG_CMD) {
          command_ = static_cast<uint8_t>(selected_);
        } else {
          argument_ = static_cast<uint8_t>(selected_);
        }
        break;
      case CAMPROP_BLOCK_LENGTH:
        asked_ = request.payload[1];
        break;
      case CAMPROP_BLOCK_GET:
        BlockReply(request);
        return;
      case CAMPROP_HOST_INFO:
      case CAMPROP_BLOCK_FREE:
        break;
      default:
        Reply(CAMWIRE_PROPERTY, CAMWIRE_FAILED, &request, sizeof request);
        return;
    }
    Reply(CAMWIRE_PROPERTY, CAMWIRE_OK, &request, sizeof request);
  }

  // The shape byte: bits 0-1 the announced length (as asked, half, none, all
  // ones), bit 2 a token the source never saw, bits 3-4 the data that follows
  // (as asked, a third, none, more), bits 5-7 where the frame starts.
  void BlockReply(CameraPropertyRequest& request) {
    uint8_t shape = 0, fill = 0;
    if (!answers_->Take(&shape) || !answers_->Take(&fill)) return;
    const uint32_t asked = std::min(asked_, CAMWIRE_MAX_BLOCK_BYTES - 100);
    const uint32_t announced[] = {asked, asked / 2, 0, 0xFFFFFFFFu};
    const uint32_t sent[] = {asked, asked / 3, 0, asked + 100};
    request.payload[2] = announced[shape & 3];
    request.payload[3] = (shape & 4) ? 0x5EEDu : 0x70CEu;
    const std::size_t length = sent[(shape >> 3) & 3];
    Reply(CAMWIRE_PROPERTY, CAMWIRE_OK, &request, sizeof request, length);
    block_.assign(length, fill);
    uint8_t* out = block_.data();
    // A frame whose start marker lies a little into the block, and its end
    // marker where a frame of the asked-for picture would end.
    const std::size_t start = ((shape >> 5) & 7) * 3u;
    if (start + kFrameMarkerSize <= length) std::memcpy(out + start, kFrameStartMarker, kFrameMarkerSize);
    const std::size_t area = static_cast<std::size_t>(parameters_[CAMPARAM_WIDTH_LOW] + 256 * parameters_[CAMPARAM_WIDTH_HIGH]) *
                             (parameters_[CAMPARAM_HEIGHT_LOW] + 256 * parameters_[CAMPARAM_HEIGHT_HIGH]);
    const std::size_t frame = area + kFrameOverhead;
    if (start + frame <= length) std::memcpy(out + start + frame - kFrameMarkerSize, kFrameEndMarker, kFrameMarkerSize);
  }

  Answers* answers_;
  uint32_t fail_at_;
  uint32_t break_at_;
  uint32_t requests_ = 0;
  uint32_t asked_ = 0;
  uint32_t selected_ = 0;
  uint8_t command_ = 0;
  uint8_t argument_ = 0;
  uint8_t parameters_[32] = {};
  uint8_t inbox_[sizeof(CameraWireHeader) + sizeof(CameraPropertyRequest)];
  std::size_t inbox_size_ = 0;
  uint8_t reply_[sizeof(CameraWireHeader) + sizeof(CameraPropertyRequest)];
  std::size_t reply_size_ = 0;
  std::size_t reply_at_ = 0;
  std::vector<uint8_t> block_;
  std::size_t block_at_ = 0;
};

class HostileBus final : public DeviceBus {
 public:
  std::vector<std::string> ListDevices() override { return {"hostile"}; }
  std::unique_ptr<DeviceStream> OpenDevice(const std::string&) override {
    return std::make_unique<HostileCamera>(&answers, fail_at, break_at);
  }
  Answers answers;
  uint32_t fail_at = 0;
  uint32_t break_at = 0;
};

HostileBus bus;
NoWaitClock no_wait_clock;

void RemoveStore() { DeletePictureStore(); }

// Every file a download may have written: the records it counted and the one
// after them that a dead camera left uncounted.
void RemovePictureFiles() {
  char path[kStorePathSize + 16];
  for (int record = 0; record < kStoreFileCount; ++record) {
    if (StorePicturePath(record, path, sizeof path) && unlink(path) != 0) break;
  }
}

// What a finished download promises about the table it leaves.
void CheckTable() {
  const PictureTable& t = picture_table;
  if (t.picture_count < 1 || t.picture_count > kMaxPictures) std::abort();
  if (t.item_count != t.photo_count + t.clip_count || t.item_count > t.picture_count) std::abort();
  for (int i = 0; i < t.picture_count; ++i) {
    if (!AcceptPictureSize(t.records[i].width, t.records[i].height)) std::abort();
  }
  if (t.records[t.picture_count - 1].use_next != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Every answer costs the source several requests, and twenty pictures reach
  // every rule of the download: inputs of a few hundred answers are enough.
  PrependFuzzerFlags(argc, argv, {"-max_len=512"});
  setenv("SNAPSRC_UNATTENDED", "/dev/null", 1);
  setenv("SNAPSRC_REGISTRY", "/nonexistent/registry.reg", 1);
  InstallDeviceBus(&bus);
  InstallClock(&no_wait_clock);
  imaging_library.IP_hDIB = IP_hDIB;
  imaging_library.IP_pRGB24 = IP_pRGB24;
  imaging_library.IP_ImageResample = IP_ImageResample;
  if (!CreatePictureStore()) std::abort();
  std::atexit(RemoveStore);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  bus.fail_at = data[0] | data[1] << 8;
  bus.break_at = data[2] | data[3] << 8;
  bus.answers = Answers{data + 4, size - 4};

  ResetCameraChannel();
  ResetCameraState();
  ResetPictureTable();
  if (OpenCamera()) {
    const bool downloaded = DownloadPictures(nullptr);
    if (camera_channel.capture_filter) std::abort();  // the download always lets the camera go
    if (downloaded) {
      CheckTable();
      // Developing is fuzzed on its own; here the small pictures show that
      // what the download stored is what decoding expects.
      const PictureRecord& first = picture_table.records[0];
      if (first.width * first.height <= 176 * 144) FreeBlock(DecodeCurrentPicture());
    }
  }
  RemovePictureFiles();
  return 0;
}
