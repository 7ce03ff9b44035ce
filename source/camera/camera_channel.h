// The command channel to the camera's driver: find the camera by its friendly
// name, open it, and exchange 40-byte property requests with it. The camera
// commands and the download are built on the three primitives here (read a
// register, write a register, read a block of picture data).
//
// One camera at a time, process-wide. Calling order: FindCamera,
// OpenCameraHandle, any number of requests, ReleaseCamera.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "abi/camera_wire.h"
#include "platform/device_bus.h"
#include "platform/device_lock.h"

constexpr std::size_t kFriendlyNameSize = 80;

class CameraDriver;

struct CameraChannelState {
  // The driver that found the camera, until it is released.
  CameraDriver* driver = nullptr;
  // The camera wire's connection to the device found by FindCamera; null while
  // no such camera is connected.
  std::unique_ptr<DeviceStream> capture_filter;
  // The driver's handle for this connection; keeps its last value after release.
  uint32_t device_handle = 0;
  // The friendly name of the device examined last.
  char friendly_name[kFriendlyNameSize] = {};
  // The data of the last block read, kept until the driver's buffer is handed
  // back, and the token that stands for it.
  std::vector<uint8_t> block_data;
  uint32_t block_token = 0;
  bool block_held = false;
  // Set when the stream lost its framing or the driver went away; every later
  // request fails at once instead of waiting on a dead socket.
  bool broken = false;
  // The bus's name of the device found (the wire's camera).
  std::string device;
  // The camera held for this session, from OpenCameraHandle to ReleaseCamera.
  std::unique_ptr<DeviceLock> lock;
  // Why the last search or open failed, when it was not simply no camera:
  // another session holds the camera; a device this user may not reach.
  bool busy = false;
  bool denied = false;
  // Requests the driver failed since load. The camera's protocol reports no
  // failure upward, yet a failed select leaves the camera on the picture
  // before and a failed parameter read answers another parameter: whoever
  // must not take one picture for another compares this before and after.
  uint32_t failed_requests = 0;
};

extern CameraChannelState camera_channel;
void ResetCameraChannel();

// `name` is the configured device name (at most 40 bytes with its terminator);
// a device matches when its friendly name begins with it, without regard to
// letter case. The first matching device in the driver's order wins.
bool FindCamera(const char* name);
// Takes the camera's lock, then the driver's handle: false, with `busy` set,
// when another session holds the camera.
bool OpenCameraHandle();
void ReleaseCamera();

// Ids CAMPROP_ALIVE and CAMPROP_PRESENCE: byte 28 of the reply (0 when the
// request fails).
uint8_t QueryCameraProperty(uint32_t id);
void SetHostInfo(int flag);

// Waits 20 ms first. The value is byte 28 of the read's reply, or of the
// select's when the read fails; the result is the read's success.
bool ReadCameraRegister(uint8_t reg, uint8_t* value);
void WriteCameraRegister(uint8_t reg, uint8_t value);

// Fills `destination` with up to `length` bytes of the selected picture's data;
// returns the bytes copied (the rest of the destination is left as it was).
std::size_t ReadCameraBlock(uint8_t* destination, std::size_t length);

// The connection broke (the driver went away or stopped answering): every
// later request fails at once, so nothing more can come of this session.
bool CameraConnectionLost();

// One property request on the open connection: the buffer goes out and, when
// the driver answers success, comes back with its reply. False when the
// request failed (the buffer is then as it was sent).
bool SendCameraRequest(CameraPropertyRequest& request);
