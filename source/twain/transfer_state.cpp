/*
 * Manages the one picture being handed to the host. PrepareXferImage frees any held image and
 * decodes the next one, from an installed picture source or else the picture table. It locks the
 * image when its header is sound. CopyImageStrip then gives out rows from that lock, top row
 * first. TakeXferImage gives the whole block away, while EndCurrentXfer and ResetTransferState
 * free it. image_lock, bits_start, row_stride and rows_left are only meaningful together:
 * ForgetRows clears all four whenever the lock is dropped.
 */
#include "twain/transfer_state.h"

#include <cstring>
#include <limits>

#include "camera/decoding.h"
#include "camera/packed_bitmap.h"
#include "camera/picture_table.h"
#include "camera/reported_picture.h"
#include "platform/memory.h"
#include "platform/progress.h"
#include "twain/notify.h"
#include "twain/rgb_rows.h"

TransferState transfer_state;

namespace {

void ForgetRows() {
  transfer_state.image_lock = nullptr;
  transfer_state.bits_start = nullptr;
  transfer_state.row_stride = 0;
  transfer_state.rows_left = 0;
}

void ReleaseImage() {
  if (transfer_state.image != nullptr) {
    // Only an image that LockImage accepted is unlocked before it is freed; a rejected one was
    // already unlocked there.
    if (transfer_state.image_lock != nullptr) UnlockBlock(transfer_state.image);
    FreeBlock(transfer_state.image);
    transfer_state.image = nullptr;
  }
  ForgetRows();
}

// Locks the image when its header describes rows that all lie inside the block:
// the copier trusts the rows it is given, so a picture that claims more than it
// holds is never locked, and a copy from it then fails.
bool LockImage() {
  void* image = transfer_state.image;
  const std::size_t block = BlockSize(image);
  if (block < kBitmapHeaderSize) return false;
  auto* dib = static_cast<uint8_t*>(LockBlock(image));
  if (dib == nullptr) return false;
  const DibHeader h = ReadDibHeader(dib);
  const uint64_t stride = DibRowStride(h);
  const uint64_t offset = DibBitsOffset(h);
  // The check runs in 64 bits, so stride times height cannot wrap below the block size. Example: a
  // 101-pixel-wide, 10-row, 24-bit picture has a 304-byte stride and needs offset + 3040 bytes.
  const bool sound = h.width > 0 && h.height > 0 && h.bit_count > 0 && h.bit_count <= 32 &&
                     stride <= std::numeric_limits<uint32_t>::max() &&
                     offset + stride * static_cast<uint64_t>(h.height) <= block;
  if (!sound) {
    UnlockBlock(image);
    return false;
  }
  transfer_state.image_lock = dib;
  transfer_state.bits_start = dib + offset;
  transfer_state.row_stride = static_cast<uint32_t>(stride);
  transfer_state.rows_left = static_cast<uint32_t>(h.height);
  return true;
}

XferPictureSource* xfer_picture_source = nullptr;

void* DecodeXferPicture() {
  if (xfer_picture_source != nullptr) return xfer_picture_source->NextPicture();
  return DecodeReportedPicture();
}

}  // namespace

void ResetTransferState() {
  ReleaseImage();
  // The image must be freed before the memset, which would otherwise wipe the only pointer to it.
  std::memset(&transfer_state, 0, sizeof transfer_state);
  xfer_picture_source = nullptr;
}

void InstallXferPictureSource(XferPictureSource* source) { xfer_picture_source = source; }

void SetPendingXfers(int count) { transfer_state.pending_count = count < 0 ? 0 : count; }

int StartTransferBatch() {
  const int selected = CountSelected(nullptr, nullptr);
  if (selected > 0) {
    SetPendingXfers(selected);
    picture_table.current_picture = FirstSelectedItem();
    NotifyXferReady();
  }
  return selected;
}

bool PrepareXferImage(uint32_t* stride) {
  ReleaseImage();
  transfer_state.image = DecodeXferPicture();
  // One step per picture the host asks for, also when there was nothing to decode.
  ProgressStep();
  if (transfer_state.image == nullptr) return false;
  // An image that fails to lock still counts as prepared; `*stride` keeps the caller's value and
  // CopyImageStrip refuses it.
  if (LockImage() && stride != nullptr) *stride = transfer_state.row_stride;
  return true;
}

void* TakeXferImage() {
  void* image = transfer_state.image;
  if (image != nullptr && transfer_state.image_lock != nullptr) UnlockBlock(image);
  transfer_state.image = nullptr;
  ForgetRows();
  return image;
}

void EndCurrentXfer() {
  if (transfer_state.pending_count > 0) --transfer_state.pending_count;
  ReleaseImage();
  transfer_state.mem_position = 0;
}

bool CopyImageStrip(uint8_t* destination, uint32_t length, uint32_t* bytes_written, bool* last_strip) {
  *bytes_written = 0;
  *last_strip = false;
  if (transfer_state.image == nullptr || transfer_state.image_lock == nullptr || destination == nullptr) {
    return false;
  }
  const uint32_t stride = transfer_state.row_stride;
  // Asked again after the last strip: there is nothing more to give.
  if (transfer_state.rows_left == 0) {
    *last_strip = true;
    return true;
  }
  // Only whole rows fit. With stride 304 and length 1000, three rows (912 bytes) are written and
  // the rest of the buffer is untouched. A length under one stride writes nothing and does not end
  // the strip.
  uint32_t rows = length / stride;
  uint8_t* out = destination;
  for (; rows > 0; --rows) {
    // Rows are stored bottom-up, so row rows_left - 1 is the highest row not yet given out.
    const uint8_t* in = transfer_state.bits_start + static_cast<std::size_t>(transfer_state.rows_left - 1) * stride;
    // A stride of 304 gives 101 pixels (303 bytes); the last padding byte of that row in
    // destination keeps whatever it held.
    CopyRowAsRgb(out, in, stride / 3);
    out += stride;
    *bytes_written += stride;
    if (--transfer_state.rows_left == 0) {
      *last_strip = true;
      break;
    }
  }
  return true;
}
