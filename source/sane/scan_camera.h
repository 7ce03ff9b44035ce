// The camera behind the backend: the same channel, open sequence, download,
// raw picture store and decoding as the data source, driven without a window.
// One camera at a time, process-wide, like the layers below it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sane/scan_frame.h"
#include "sane/scan_options.h"

struct ScanDevice {
  std::string name;           // the socket's name in the device directory
  std::string friendly_name;  // what the camera calls itself
};

// Every device of the device directory that answers as a camera of the
// configured name, in directory order.
std::vector<ScanDevice> ListScanDevices();

enum class ScanCameraResult {
  Opened,     // the camera's pictures are in the store (possibly none)
  NoCamera,   // no such device, or it is not a usable camera
  NoLibrary,  // the imaging library or its decoder is missing
  NoStore,    // no private directory could be made for the pictures (TMPDIR not writable)
};

// Opens `device` (a name from ListScanDevices; "" for the first one),
// downloads its pictures into a new raw picture store and lets the camera go
// again. A camera holding no pictures, or gone before the first arrived,
// still opens, with no items. On every other result nothing is left behind.
ScanCameraResult OpenScanCamera(const std::string& device);

// The camera's "QQ_ZOOM" setting as the open found it: where the enlarge
// option starts.
bool EnlargeByDefault();

// Removes the store and forgets the pictures.
void CloseScanCamera();

// Photos and clips the open camera delivered.
int ScanItemCount();

// The size the frame of `item` (0-based) will have under `values`;
// 0 x 0 for no item.
FrameSize PlannedFrameSize(int item, const ScanOptionValues& values);

// Develops `item` as the data source transfers it (or its thumbnail for a
// preview) into top-down RGB rows. False when it cannot be decoded.
bool DecodeScanItem(int item, const ScanOptionValues& values, std::vector<uint8_t>* rows, FrameSize* size);
