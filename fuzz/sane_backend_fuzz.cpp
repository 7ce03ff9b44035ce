// The SANE entry points in any order with any values: open, options, start,
// read, cancel and close against a simulated camera in this process. No
// sequence may crash, read or write outside a buffer, deliver more than it
// announced, or leave a picture store behind.
//
// Input: two bytes that shape the camera (how many pictures of which sizes,
// whether it goes away during the download), then one call per byte with its
// arguments in the bytes after it.
#include <dirent.h>
#include <dlfcn.h>
#include <sane/sane.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "default_flags.h"
#include "platform/clock.h"
#include "platform/module_path.h"
#include "support/sane_entry_points.h"
#include "sim_loopback_bus.h"
#include "simcam.h"
#include "support/sandbox.h"

namespace {

SimLoopbackBus bus;
std::string store_parent;

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Picture i of the camera, of size `size` (an index into kSizes), as a photo
// or a two-frame clip. Made once per process: the fuzzer's time goes to the
// backend, not to making pictures.
const std::vector<SimPicture>& CachedPictures(int size, bool clip, int i) {
  static constexpr int kSizes[][2] = {{88, 72}, {160, 120}, {176, 144}, {88, 144}, {100, 100}};
  static std::vector<SimPicture> cache[5][2][3];
  std::vector<SimPicture>& pictures = cache[size][clip][i];
  if (!pictures.empty()) return pictures;
  const int w = kSizes[size][0], h = kSizes[size][1];
  pictures = clip ? MakeClip(w, h, 2, 7 + i) : std::vector<SimPicture>{MakePhoto(w, h, 7 + i)};
  // Plain pictures instead of rendered scenes.
  for (SimPicture& p : pictures) {
    const int rows = p.width > 2 * p.height ? 2 * p.height : p.height;
    p.rgb.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(rows) * 3);
    for (std::size_t k = 0; k < p.rgb.size(); ++k) p.rgb[k] = static_cast<uint8_t>(k * 31 + i);
  }
  return pictures;
}

// The camera two bytes describe, its raw frames rendered: made once per
// process for each description (up to a bound on the memory it takes) and
// copied for every input, so no input pays for encoding frames.
SimCamera CameraFrom(Input& in) {
  static std::map<uint16_t, SimCamera> cameras;
  const uint8_t shape = in.Byte();
  const uint8_t more = in.Byte();
  const uint16_t key = static_cast<uint16_t>(shape | more << 8);
  if (auto found = cameras.find(key); found != cameras.end()) return found->second;
  if (cameras.size() >= 256) cameras.clear();
  SimCamConfig config;
  config.status = 0x21;
  const int pictures = shape % 4;
  for (int i = 0; i < pictures; ++i) {
    for (const SimPicture& p : CachedPictures((shape >> (2 + i)) % 5, (more >> i) & 1, i)) {
      config.pictures.push_back(p);
    }
  }
  if (more & 0x10) config.gone_after = (more >> 5) % 3;
  if ((more & 0xE0) == 0xE0) config.presence = 1;
  SimCamera camera(std::move(config));
  camera.PrepareFrames();
  return cameras.emplace(key, std::move(camera)).first->second;
}

void StoreLeftBehind() {
  DIR* d = opendir(store_parent.c_str());
  if (d == nullptr) return;
  bool left = false;
  while (dirent* e = readdir(d)) left |= e->d_name[0] != '.';
  closedir(d);
  if (left) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Inputs are call sequences of at most 64 calls: long ones from the start.
  PrependFuzzerFlags(argc, argv, {"-len_control=0", "-max_len=512"});
  // The stores in the sandbox; no settings, and no waits kept.
  static Sandbox sandbox;
  sandbox.ForCampaign();
  store_parent = sandbox.TemporaryFolder();
  if (store_parent.empty()) std::abort();
  sandbox.PassOn("SNAPSRC_DEVICES");  // the backend reads its configuration
  sandbox.env().Unset("SNAPSRC_UNATTENDED");
  // No snapsrc.conf of the machine may put a device directory over the camera.
  sandbox.env().Set("SANE_CONFIG_DIR", sandbox.File("sane.d"));
  InstallDeviceBus(&bus);
  // Every open loads the imaging library and every close lets it go; kept
  // loaded here, its coverage counters stay mapped for the fuzzer to read.
  if (dlopen((ModuleDirectory() + "/KX3300_IP.DLL").c_str(), RTLD_NOW | RTLD_NODELETE) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  bus.Serve(CameraFrom(in));
  SANE_Int version = 0;
  sane_snapsrc_init(&version, nullptr);

  SANE_Handle handle = nullptr;
  SANE_Parameters announced{};
  std::size_t delivered = 0;
  std::vector<SANE_Byte> buffer;
  for (int calls = 0; in.More() && calls < 64; ++calls) {
    const uint8_t op = in.Byte();
    // Now and then a handle that is not the open one.
    SANE_Handle target = (op & 0x80) != 0 ? reinterpret_cast<SANE_Handle>(&announced) : handle;
    switch (op % 9) {
      case 0: {
        // A name a scanning program lists, or any bytes a user may type.
        const char* names[] = {"simcam0", "", "elsewhere", "../simcam0", "snapsrc:simcam0"};
        const uint8_t pick = in.Byte();
        std::string name = pick < 0xF0 ? names[pick % 5] : "";
        if (pick >= 0xF0) {
          for (int n = in.Byte() % 64; n > 0; --n) name += static_cast<char>(in.Byte());
        }
        SANE_Handle opened = nullptr;
        if (sane_snapsrc_open(name.c_str(), &opened) == SANE_STATUS_GOOD) handle = opened;
        break;
      }
      case 1:
        sane_snapsrc_close(target);
        if (target == handle) handle = nullptr;
        break;
      case 2: {
        const SANE_Int option = static_cast<int8_t>(in.Byte());
        const auto action = static_cast<SANE_Action>(in.Byte() % 4);
        const SANE_Option_Descriptor* d = sane_snapsrc_get_option_descriptor(target, option);
        // The value buffer is exactly the option's size, as the standard
        // promises the backend.
        std::vector<uint8_t> value(d != nullptr && d->size > 0 ? static_cast<std::size_t>(d->size) : 4);
        for (uint8_t& b : value) b = in.Byte();
        SANE_Int info = 0;
        sane_snapsrc_control_option(target, option, action, value.data(), (op & 0x40) ? &info : nullptr);
        break;
      }
      case 3: {
        // Between frames this is the next frame's estimate; what a frame may
        // deliver is what its start announced.
        SANE_Parameters now{};
        sane_snapsrc_get_parameters(target, &now);
        break;
      }
      case 4:
        delivered = 0;
        if (sane_snapsrc_start(target) == SANE_STATUS_GOOD) sane_snapsrc_get_parameters(target, &announced);
        break;
      case 5: {
        const SANE_Int asked = static_cast<SANE_Int>(in.Byte()) * 257 + in.Byte();
        buffer.assign(static_cast<std::size_t>(asked), 0);
        SANE_Int length = -1;
        const SANE_Status status = sane_snapsrc_read(target, buffer.data(), asked, &length);
        if (length < 0 || length > asked || (status != SANE_STATUS_GOOD && length != 0)) std::abort();
        delivered += static_cast<std::size_t>(length);
        if (delivered > static_cast<std::size_t>(announced.bytes_per_line) * static_cast<std::size_t>(announced.lines)) {
          std::abort();
        }
        break;
      }
      case 6:
        sane_snapsrc_cancel(target);
        break;
      case 7: {
        SANE_Int fd = 0;
        sane_snapsrc_set_io_mode(target, in.Byte() & 1);
        sane_snapsrc_get_select_fd(target, &fd);
        break;
      }
      default: {
        const SANE_Device** devices = nullptr;
        sane_snapsrc_get_devices(&devices, SANE_FALSE);
        for (int i = 0; devices != nullptr && devices[i] != nullptr; ++i) {
          if (std::strlen(devices[i]->name) + std::strlen(devices[i]->model) > 1024) std::abort();
        }
        break;
      }
    }
  }
  sane_snapsrc_close(handle);
  sane_snapsrc_exit();
  StoreLeftBehind();
  bus.Unplug();
  return 0;
}
