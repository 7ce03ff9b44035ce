// A whole download from a camera that answers anything: the open, the count,
// every picture's parameters, the substitution rule, the busy and alive
// answers and every block read (its announced length, the data that really
// follows, the token, where the frame lies in it) come from the input. The
// download must keep its table and store consistent, close the connection
// whatever happens, and what it stored must be read back by decoding (up to
// an imaging library that reads the whole frame) or refused safely.
//
// Input: four bytes of faults, then the answers in the order the source asks:
// one byte per register read and per alive or presence query, two bytes
// (shape, fill) per block read. When the answers run out the camera is
// unplugged. The faults: bytes 0-1 the request that fails, bytes 2-3 the
// request whose reply is garbled, losing the connection (0 for none).
//
// The camera answers at the driver seam, as a camera with a driver of its own
// does: framing every request through the camera wire cost two thirds of each
// request's time, and the wire's own parsing of any bytes (blocks included)
// is camera_reply's target.
#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "abi/camera_wire.h"
#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/camera_driver.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/packed_bitmap.h"
#include "default_flags.h"
#include "platform/ascii_case.h"
#include "platform/little_endian.h"
#include "platform/memory.h"
#include "support/sandbox.h"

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

// How the camera met one request: answered, refused, or never again (it was
// unplugged, or its reply was garbled and the connection lost).
enum class Answered { kOk, kFailed, kLost };

// The camera itself: answers each property request in place from the input
// (changing it only when the answer is success), with a block's data kept for
// whoever carries it to the source.
class HostileCamera {
 public:
  void Start(Answers* answers, uint32_t fail_at, uint32_t break_at) {
    answers_ = answers;
    fail_at_ = fail_at;
    break_at_ = break_at;
    requests_ = 0;
    asked_ = 0;
    selected_ = 0;
    command_ = 0;
    argument_ = 0;
    std::memset(parameters_, 0, sizeof parameters_);
    block_length_ = 0;
  }

  Answered Answer(CameraPropertyRequest& request) {
    block_length_ = 0;
    ++requests_;
    if (requests_ == break_at_) return Answered::kLost;
    if (requests_ == fail_at_) return Answered::kFailed;
    uint8_t value = 0;
    switch (request.id) {
      case CAMPROP_REG_READ:
      case CAMPROP_ALIVE:
      case CAMPROP_PRESENCE:
        if (!answers_->Take(&value)) return Answered::kLost;  // unplugged
        if (request.id == CAMPROP_REG_READ && command_ == CAMCMD_PARAM) parameters_[argument_ % 32] = value;
        SetRequestValueByte(request, value);
        return Answered::kOk;
      case CAMPROP_REG_SELECT:
        selected_ = request.payload[1];
        return Answered::kOk;
      case CAMPROP_REG_WRITE:
        // The camera's own view of the last command and argument, so that a
        // block's frame can be placed where the picture it announced ends.
        if ((selected_ >> 8 & 0xFF) == CAMREG_CMD) {
          command_ = static_cast<uint8_t>(selected_);
        } else {
          argument_ = static_cast<uint8_t>(selected_);
        }
        return Answered::kOk;
      case CAMPROP_BLOCK_LENGTH:
        asked_ = request.payload[1];
        return Answered::kOk;
      case CAMPROP_BLOCK_GET:
        return BlockReply(request) ? Answered::kOk : Answered::kLost;
      case CAMPROP_HOST_INFO:
      case CAMPROP_BLOCK_FREE:
        return Answered::kOk;
      default:
        return Answered::kFailed;
    }
  }

  // The data following the last answer: a block read's, else none.
  const uint8_t* Block() const { return block_.get(); }
  std::size_t BlockLength() const { return block_length_; }

 private:
  // The shape byte: bits 0-1 the announced length (as asked, half, none, all
  // ones), bit 2 a token the source never saw, bits 3-4 the data that follows
  // (as asked, a third, none, more), bits 5-7 where the frame starts.
  bool BlockReply(CameraPropertyRequest& request) {
    uint8_t shape = 0, fill = 0;
    if (!answers_->Take(&shape) || !answers_->Take(&fill)) return false;
    const uint32_t asked = std::min(asked_, CAMWIRE_MAX_BLOCK_BYTES - 100);
    const uint32_t announced[] = {asked, asked / 2, 0, 0xFFFFFFFFu};
    const uint32_t sent[] = {asked, asked / 3, 0, asked + 100};
    request.payload[2] = announced[shape & 3];
    request.payload[3] = (shape & 4) ? 0x5EEDu : 0x70CEu;
    block_length_ = sent[(shape >> 3) & 3];
    // Exactly as long as what was sent, so reading past it is caught; kept
    // while blocks keep that length (a download asks the same for each
    // picture of a size, and a fresh large block is an mmap each time).
    if (block_length_ != block_capacity_ || !block_) {
      block_.reset(new uint8_t[block_length_]);
      block_capacity_ = block_length_;
    }
    uint8_t* out = block_.get();
    std::memset(out, fill, block_length_);
    // A frame whose start marker lies a little into the block, and its end
    // marker where a frame of the asked-for picture would end.
    const std::size_t start = ((shape >> 5) & 7) * 3u;
    if (start + kFrameMarkerSize <= block_length_) std::memcpy(out + start, kFrameStartMarker, kFrameMarkerSize);
    const std::size_t area = static_cast<std::size_t>(parameters_[CAMPARAM_WIDTH_LOW] + 256 * parameters_[CAMPARAM_WIDTH_HIGH]) *
                             (parameters_[CAMPARAM_HEIGHT_LOW] + 256 * parameters_[CAMPARAM_HEIGHT_HIGH]);
    const std::size_t frame = area + kFrameOverhead;
    if (start + frame <= block_length_) {
      std::memcpy(out + start + frame - kFrameMarkerSize, kFrameEndMarker, kFrameMarkerSize);
    }
    return true;
  }

  Answers* answers_ = nullptr;
  uint32_t fail_at_ = 0;
  uint32_t break_at_ = 0;
  uint32_t requests_ = 0;
  uint32_t asked_ = 0;
  uint32_t selected_ = 0;
  uint8_t command_ = 0;
  uint8_t argument_ = 0;
  uint8_t parameters_[32] = {};
  std::unique_ptr<uint8_t[]> block_;
  std::size_t block_capacity_ = 0;
  std::size_t block_length_ = 0;
};

constexpr char kCameraName[] = "KX3300A hostile";

// The camera reached at the driver seam, as a driver of its own would reach
// it: no framing, so an input's time goes to the download's rules. A camera
// that stops answering or garbles a reply is a connection lost for good.
class HostileDriver final : public CameraDriver {
 public:
  explicit HostileDriver(HostileCamera* camera) : camera_(camera) {}

  bool Find(const char* name) override {
    Release();
    std::memset(camera_channel.friendly_name, 0, kFriendlyNameSize);
    std::memcpy(camera_channel.friendly_name, kCameraName, sizeof kCameraName);
    bound_ = StartsWithIgnoringAsciiCase(kCameraName, name);
    return bound_;
  }
  bool OpenHandle() override {
    if (!bound_) return false;
    camera_channel.device_handle = 1;
    return true;
  }
  void Release() override {
    bound_ = false;
    lost_ = false;
    ForgetBlock();
  }
  bool Send(CameraPropertyRequest& request) override {
    if (!bound_ || lost_) return false;
    // The camera changes the buffer only when it answers success, so it
    // answers in place.
    const Answered answered = camera_->Answer(request);
    if (answered == Answered::kLost) {
      lost_ = true;
      return false;
    }
    if (answered == Answered::kFailed) return false;
    if (request.id == CAMPROP_BLOCK_GET) {
      held_ = true;
      token_ = request.payload[3];
    }
    return true;
  }
  const uint8_t* BlockData(const CameraPropertyRequest& reply, std::size_t* available) override {
    if (!held_ || token_ != reply.payload[3]) {
      *available = 0;
      return nullptr;
    }
    *available = camera_->BlockLength();
    return camera_->Block();
  }
  void ForgetBlock() override { held_ = false; }

  bool Bound() const { return bound_; }

 private:
  HostileCamera* camera_;
  bool bound_ = false;
  bool lost_ = false;
  bool held_ = false;
  uint32_t token_ = 0;
};

// The imaging library as stored data meets it: it believes the record's size,
// reads the whole frame that promises (the mosaic and the 4-byte trailer,
// checked here as one region, so a short frame is caught where the real
// library's read would be), and hands back a bitmap of the size it would
// develop. Developing is imaging_decode's target: here it took a fifth of the
// time and drew the fuzzer towards inputs that developed.
void* ReadingLibrary(const void* record, const uint8_t* raw) {
  const auto& r = *static_cast<const PictureRecord*>(record);
  if (raw == nullptr || r.width <= 0 || r.height <= 0 || r.width > kLargestBitmapSide ||
      r.height > kLargestBitmapSide) {
    return nullptr;
  }
  const std::size_t frame = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) + 4;
  if (__asan_region_is_poisoned(const_cast<uint8_t*>(raw), frame) != nullptr) std::abort();
  const uint32_t rows = static_cast<uint32_t>(r.half_height ? 2 * r.height : r.height);
  const uint32_t pixels = static_cast<uint32_t>(r.width) * 3 * rows;
  void* bitmap = AllocBlock(kBitmapHeaderSize + std::size_t{pixels});
  auto* header = static_cast<uint8_t*>(LockBlock(bitmap));
  if (header == nullptr) return nullptr;
  StoreLe32(header, kBitmapHeaderSize);
  StoreLe32(header + 4, static_cast<uint32_t>(r.width));
  StoreLe32(header + 8, rows);
  header[12] = 1;   // planes
  header[14] = 24;  // bits per pixel
  StoreLe32(header + 20, pixels);
  return bitmap;
}

Answers answers;
HostileCamera camera;
HostileDriver driver(&camera);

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
  PrependFuzzerFlags(argc, argv, {"-max_len=256"});
  static Sandbox sandbox;  // no settings, and neither boxes nor waits kept
  sandbox.ForCampaign();
  InstallCameraDriver(&driver);
  imaging_library.IP_hDIB = ReadingLibrary;
  if (!CreatePictureStore()) std::abort();
  std::atexit(RemoveStore);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  answers = Answers{data + 4, size - 4};
  camera.Start(&answers, data[0] | data[1] << 8, data[2] | data[3] << 8);

  ResetCameraChannel();
  ResetCameraState();
  ResetPictureTable();
  if (OpenCamera()) {
    const bool downloaded = DownloadPictures(nullptr);
    // The download always lets the camera go.
    if (camera_channel.driver != nullptr || driver.Bound()) std::abort();
    if (downloaded) {
      CheckTable();
      // What the download stored is what decoding expects: the first
      // picture (or the one whose data it takes) read back from its file.
      FreeBlock(DecodeCurrentPicture());
    }
  }
  RemovePictureFiles();
  return 0;
}
