// Every setting the source reads, from a settings file of the input's making,
// through the code that uses it: the identity's product name, the device
// name, the imaging library's name, the picture folder, the keep-files and
// enlarge switches, under the base key or a model's key. No value may make a
// use of it overrun a buffer or leave a string unterminated.
//
// Input: one byte choosing the camera model, then the file's text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "camera/camera_commands.h"
#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/settings.h"
#include "platform/directories.h"
#include "platform/plain_files.h"
#include "twain/source_state.h"
#include "support/sandbox.h"

namespace {

std::string settings_file;

void Check(bool sound) {
  if (!sound) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In TMPDIR: a campaign points it at memory.
  static Sandbox sandbox;
  sandbox.ForCampaign();
  settings_file = sandbox.File("registry.reg");  // the sandbox's settings file
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  if (!WriteWholeFile(settings_file.c_str(), data + 1, size - 1)) return 0;

  // What the source reads at load and at every open, under the base key.
  ResetSettings();
  ResetSourceState();
  InitSourceAtLoad(reinterpret_cast<void*>(1));
  const char* product = source_state.source_identity.ProductName;
  Check(strnlen(product, sizeof source_state.source_identity.ProductName) <
        sizeof source_state.source_identity.ProductName);
  char device[kDeviceNameSize];
  ConfiguredDeviceName(device);
  Check(strnlen(device, sizeof device) < sizeof device);

  // And what it reads under the key of the camera it found.
  SelectSettingsKey(data[0] % 32);
  Check(strnlen(settings_state.settings_key, kSettingsKeySize) < kSettingsKeySize);
  ResetCameraState();
  camera_state.enlarge_photos = static_cast<int>(ReadSettingNumber("QQ_ZOOM"));
  for (int side : {88, 144, 288, 352}) Check(UpscaledWidth(side) > 0 && UpscaledHeight(side) > 0);
  const std::string library = ImagingLibraryPath("/usr/lib/snapsrc");
  Check(library.size() > sizeof "/usr/lib/snapsrc");

  // The picture folder a finished download reads from; the store itself is
  // made and then deleted as the keep-files switch says.
  ResetPictureStore();
  if (CreatePictureStore()) {
    UseBarPath();
    Check(picture_store.picture_dir[0] != '\0');
    char path[kStorePathSize + 16];
    if (PicturePath(0, path, sizeof path)) Check(strnlen(path, sizeof path) < sizeof path);
    const bool keep = ReadSettingNumber("NotDelete") != 0;
    std::string store = picture_store.store_dir;
    DeletePictureStore();
    if (keep) rmdir(store.c_str());
  }
  return 0;
}
