// The camera's command set, driven through two one-byte registers: the
// argument register (argument in, result out) and the command register
// (writing a code runs the command). Also the camera open that starts every
// download.
#pragma once

#include <cstdint>

// SelectPicture takes one byte: the camera cannot name a picture beyond it.
constexpr int kCameraIndexLimit = 256;

// The kind counted for a picture whose kind could not be read: neither photo
// nor clip, so no item.
constexpr uint8_t kPictureKindUnknown = 0xFF;

struct CameraState {
  uint8_t camera_status = 0;  // 0: a camera without status support
  int camera_model = 0;       // camera_status & 0x1F: the settings key and the decoder's model
  int subst_check = 0;        // 255 when the camera asks for the substitution rule
  int enlarge_photos = 0;     // "QQ_ZOOM", read once per process at the first open
  bool enlarge_photos_read = false;
  // Parameter 10 of each picture as the open counted it, by camera index:
  // which pictures are items is known without reading anything more.
  uint8_t picture_kinds[kCameraIndexLimit] = {};
};

extern CameraState camera_state;
void ResetCameraState();  // as at load: enlarge_photos will be read again

// Writes the argument register, then the command register.
void CameraCommand(uint8_t code, uint8_t argument);

// The status byte; 0 for a camera without a status register or one whose
// status never became available.
uint8_t ReadCameraStatus();
void WaitCameraReady();
void SelectPicture(int index);  // 256 and above send nothing
// Parameter `number` of the picture selected last.
uint8_t ReadPictureParameter(uint8_t number);
// The picture selected last; returns width x height (up to 65535 x 65535, so
// 64 bits wide).
int64_t ReadPictureInfo(int* width, int* height, int* mode, int* kind, int* param11_flag, int* param20);
int CountCameraPictures(uint16_t* photos, uint16_t* clips);

// The name a camera's friendly name must begin with: the "DeviceName"
// setting, or "KX3300A" when it cannot be read. `buffer` holds kDeviceNameSize
// bytes.
void ConfiguredDeviceName(char* buffer);

enum class OpenFailure {
  None,
  NotFound,    // no device of the configured name, or it says no usable camera
  NoHandle,    // the driver gave no handle
  NoPictures,  // the camera holds nothing
  Busy,        // another session (this process or another) holds the camera
};

// Finds, checks and counts the camera. On true the connection stays open for
// the download, which closes it; every failure closes it. `failure`, when
// given, says why an open returned false; what a person hears of it is the
// caller's to decide.
bool OpenCamera(OpenFailure* failure = nullptr);

// Back to normal mode and the camera let go, without waiting for it: what a
// command does when it gives up, the camera perhaps gone.
void AbandonCamera();
