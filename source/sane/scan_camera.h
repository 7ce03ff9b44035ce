// The camera behind the backend: the same channel, camera open, download
// steps, raw picture store and decoding as the data source, driven without a
// window. An open does only the camera open (status, model, transfer mode and
// the count with each picture's kind); each picture's parameters and data are
// fetched when a scan first asks for them and kept in the store until the
// close. One camera at a time, process-wide, like the layers below it.
#pragma once

#include <atomic>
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
  Opened,     // the camera is open and its items known (possibly none)
  NoCamera,   // no such device, or it is not a usable camera
  NoLibrary,  // the imaging library or its decoder is missing
  NoStore,    // no private directory could be made for the pictures (TMPDIR not writable)
  Busy,       // another session (a scan, the TWAIN source's download) holds the camera
  Denied,     // the camera's socket is not open to this user
};

// Opens `device` (a name from ListScanDevices; "" for the first one) and
// keeps the camera in transfer mode, and so held for this session, until
// CloseScanCamera. A camera holding no pictures still opens, with no items.
// On every other result nothing is left behind. The picture store is made
// when the first picture's data is fetched, so an open leaves nothing on disk.
ScanCameraResult OpenScanCamera(const std::string& device);

// The camera's "QQ_ZOOM" setting as the open found it: where the enlarge
// option starts.
bool EnlargeByDefault();

// Lets the camera go (back to normal mode), removes the store and forgets
// the pictures.
void CloseScanCamera();

// Photos and clips among the camera's pictures, as its count said.
int ScanItemCount();

enum class ItemFetch {
  Ready,       // what was asked for is in the table (and the store)
  Unaccepted,  // the camera holds the picture in a size the decoding does not take
  Failed,      // the camera went away or could not deliver it; nothing else is lost
  NoMemory,    // no transfer buffer for it
  Cancelled,   // `cancel` was set before it was complete
  NoStore,     // no private directory for the pictures could be made
};

// Reads what `item` (0-based) needs into the picture table: its parameters,
// and those of the pictures the substitution rule of models 2 and 3 must
// count before a clip; `with_data` also fetches its data into the store (and
// the next picture's, when the rule gives the clip that one's data). What is
// fetched stays until the close, so asking again costs nothing.
ItemFetch FetchScanItem(int item, bool with_data, const std::atomic<bool>& cancel);

// The size the frame of `item` will have under `values`, once its parameters
// are fetched; 0 x 0 before that or for no item.
FrameSize PlannedFrameSize(int item, const ScanOptionValues& values);

// Develops fetched `item` as the data source transfers it (or its thumbnail
// for a preview) into top-down RGB rows. False when it cannot be decoded.
bool DecodeScanItem(int item, const ScanOptionValues& values, std::vector<uint8_t>* rows, FrameSize* size);
