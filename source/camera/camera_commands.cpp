/*
 * Drives the camera's command set through its argument and command registers and performs the open
 * that starts a download. CameraCommand writes the argument and then the code, and results are
 * read back from the argument register. OpenCamera finds and locks the camera, checks its
 * presence, announces the host, reads status and model, picks the settings, switches the camera to
 * mode 2 and counts its pictures into camera_state and picture_table. Every failure after a
 * successful find lets the camera go.
 */
#include "camera/camera_commands.h"

#include <cstddef>

#include "camera/camera_channel.h"
#include "abi/camera_wire.h"
#include "camera/picture_table.h"
#include "camera/settings.h"
#include "platform/clock.h"

CameraState camera_state;

namespace {

// Status polling runs up to 100 rounds with two 50 ms pauses each, about 10 s before it gives up
// with 0.
constexpr int kStatusPolls = 100;
constexpr uint32_t kStatusWaitMs = 50;
// Busy polling makes up to 100 reads 3 ms apart, about 0.3 s at most.
constexpr int kBusyPolls = 100;
constexpr uint32_t kBusyWaitMs = 3;
// A camera without status support cannot be asked whether it is busy, so it gets this fixed wait
// instead.
constexpr uint32_t kNoStatusReadyWaitMs = 1000;

constexpr char kDefaultDeviceName[] = "KX3300A";

// For the commands that take no argument: the argument register is left alone.
void WriteCommandOnly(uint8_t code) { WriteCameraRegister(CAMREG_CMD, code); }

// A failed read is not reported here; the caller only gets the byte.
uint8_t ReadResult() {
  uint8_t value = 0;
  ReadCameraRegister(CAMREG_ARG, &value);
  return value;
}

}  // namespace

// This also clears enlarge_photos_read, so the next open reads QQ_ZOOM again.
void ResetCameraState() { camera_state = CameraState{}; }

void CameraCommand(uint8_t code, uint8_t argument) {
  WriteCameraRegister(CAMREG_ARG, argument);
  WriteCameraRegister(CAMREG_CMD, code);
}

uint8_t ReadCameraStatus() {
  WriteCommandOnly(CAMCMD_PROBE);
  // A camera that answers the probe this way gets status 0 without any polling.
  if (ReadResult() == CAMERA_PROBE_NO_STATUS) return 0;
  uint8_t status = 0;
  for (int i = 0; i < kStatusPolls; ++i) {
    WriteCommandOnly(CAMCMD_STATUS);
    SleepMs(kStatusWaitMs);
    status = ReadResult();
    // The first nonzero answer ends the loop; 100 zero answers return 0.
    if (status != 0) break;
    SleepMs(kStatusWaitMs);
  }
  return status;
}

void WaitCameraReady() {
  // This depends on camera_status, so it gives the right wait only after OpenCamera has read the
  // status.
  if (camera_state.camera_status == 0) {
    SleepMs(kNoStatusReadyWaitMs);
    return;
  }
  for (int i = 0; i < kBusyPolls; ++i) {
    WriteCommandOnly(CAMCMD_BUSY);
    // Any answer other than 1 counts as ready; after 100 busy answers the function returns anyway.
    if (ReadResult() != 1) break;
    SleepMs(kBusyWaitMs);
  }
}

void SelectPicture(int index) {
  // An out-of-range index sends nothing, so the camera stays on the picture selected before.
  if (index < 0 || index >= 256) return;
  CameraCommand(CAMCMD_SELECT, static_cast<uint8_t>(index));
  // Only cameras with status wait here, because for the others WaitCameraReady would cost a full
  // second on every select.
  if (camera_state.camera_status != 0) WaitCameraReady();
}

uint8_t ReadPictureParameter(uint8_t number) {
  CameraCommand(CAMCMD_PARAM, number);
  return ReadResult();
}

int64_t ReadPictureInfo(int* width, int* height, int* mode, int* kind, int* param11_flag, int* param20) {
  // For example, a low byte of 0x60 and a high byte of 0x01 give a width of 352.
  const int w = ReadPictureParameter(CAMPARAM_WIDTH_LOW) + 256 * ReadPictureParameter(CAMPARAM_WIDTH_HIGH);
  const int h = ReadPictureParameter(CAMPARAM_HEIGHT_LOW) + 256 * ReadPictureParameter(CAMPARAM_HEIGHT_HIGH);
  const uint8_t p7 = ReadPictureParameter(CAMPARAM_MODE);
  // The kind is read only when the mode's valid bit is set; otherwise the picture counts as a
  // photo.
  const int k = (p7 & CAMPARAM_MODE_KIND_VALID) ? ReadPictureParameter(CAMPARAM_KIND) : kPicturePhoto;
  const int flag = ReadPictureParameter(CAMPARAM_FLAG11) == 1 ? 1 : 0;
  const int p20 = ReadPictureParameter(CAMPARAM_20);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (mode != nullptr) *mode = p7 & 0x0F;
  if (kind != nullptr) *kind = k;
  if (param11_flag != nullptr) *param11_flag = flag;
  if (param20 != nullptr) *param20 = p20;
  return static_cast<int64_t>(w) * h;
}

int CountCameraPictures(uint16_t* photos, uint16_t* clips) {
  CameraCommand(CAMCMD_COUNT, 0);
  // The count is one byte, at most 255, so every index stays inside picture_kinds.
  const int n = ReadResult();
  uint16_t p = 0;
  uint16_t c = 0;
  for (int i = 0; i < n; ++i) {
    // A request failing here could give this picture the kind of the one
    // before (a select that did not happen): asked once more, then left as
    // no kind at all, which is no item.
    uint8_t kind = kPictureKindUnknown;
    for (int attempt = 0; attempt < 2 && !CameraConnectionLost(); ++attempt) {
      const uint32_t failed_before = camera_channel.failed_requests;
      SelectPicture(i);
      const uint8_t read = ReadPictureParameter(CAMPARAM_KIND);
      // An unchanged failure count means both the select and the read succeeded.
      if (camera_channel.failed_requests == failed_before) {
        kind = read;
        break;
      }
    }
    camera_state.picture_kinds[i] = kind;
    if (kind == kPicturePhoto) ++p;
    if (kind == kPictureClipStart) ++c;
  }
  if (photos != nullptr) *photos = p;
  if (clips != nullptr) *clips = c;
  return n;
}

void ConfiguredDeviceName(char* buffer) {
  if (ReadDeviceName(buffer)) return;
  static_assert(sizeof kDefaultDeviceName <= kDeviceNameSize);
  // The loop copies the terminator too.
  for (std::size_t i = 0; i < sizeof kDefaultDeviceName; ++i) buffer[i] = kDefaultDeviceName[i];
}

bool OpenCamera(OpenFailure* failure) {
  OpenFailure ignored;
  if (failure == nullptr) failure = &ignored;
  *failure = OpenFailure::None;
  // The counts are cleared first, so a failed open leaves no stale counts behind.
  picture_table.camera_picture_count = 0;
  picture_table.photo_count = 0;
  picture_table.clip_count = 0;

  char name[kDeviceNameSize];
  ConfiguredDeviceName(name);

  if (!FindCamera(name)) {
    *failure = OpenFailure::NotFound;
    return false;
  }
  if (!OpenCameraHandle()) {
    *failure = camera_channel.busy ? OpenFailure::Busy : OpenFailure::NoHandle;
    ReleaseCamera();
    return false;
  }
  if (QueryCameraProperty(CAMPROP_PRESENCE) == 1) {
    *failure = OpenFailure::NotFound;
    ReleaseCamera();
    return false;
  }
  SetHostInfo(0);

  camera_state.camera_status = ReadCameraStatus();
  // The model is the low five bits of the status: status 0x23 gives model 3.
  camera_state.camera_model = camera_state.camera_status & 0x1F;

  WriteCommandOnly(CAMCMD_SUBST);
  // Any nonzero answer becomes 255.
  camera_state.subst_check = ReadResult() != 0 ? 255 : 0;

  SelectSettingsKey(camera_state.camera_model);
  if (!camera_state.enlarge_photos_read) {
    camera_state.enlarge_photos = static_cast<int>(ReadSettingNumber("QQ_ZOOM"));
    camera_state.enlarge_photos_read = true;
  }

  // The pictures are counted in mode 2; AbandonCamera puts the camera back in mode 0.
  CameraCommand(CAMCMD_MODE, 2);
  WaitCameraReady();

  uint16_t photos = 0;
  uint16_t clips = 0;
  picture_table.camera_picture_count = CountCameraPictures(&photos, &clips);
  picture_table.photo_count = photos;
  picture_table.clip_count = clips;
  if (picture_table.camera_picture_count == 0) {
    *failure = OpenFailure::NoPictures;
    // Abandoning rather than only releasing also puts the camera back in mode 0.
    AbandonCamera();
    return false;
  }
  return true;
}

void AbandonCamera() {
  CameraCommand(CAMCMD_MODE, 0);
  ReleaseCamera();
}
