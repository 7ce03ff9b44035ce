/*
 * Handles one selected camera picture. ReadPictureRecord fills a table record from the camera's
 * parameters. FetchPictureData then reads the data into a transfer buffer that the record holds
 * meanwhile, and hands it to StorePicture, which aligns the frame, stamps the header and writes
 * the file. FinishWithCamera closes a session that went well.
 */
#include "camera/picture_fetch.h"

#include <cstddef>
#include <cstdint>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "abi/camera_wire.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "platform/memory.h"

bool ReadPictureRecord(int record) {
  int width = 0, height = 0, mode = 0, kind = 0, param11_flag = 0, param20 = 0;
  // The parameters are read before any check, so they are requested even when the record is then
  // refused.
  ReadPictureInfo(&width, &height, &mode, &kind, &param11_flag, &param20);
  if (record < 0 || record >= kMaxPictures || !AcceptPictureSize(width, height)) return false;

  PictureRecord& r = picture_table.records[record];
  r.record_size = kPictureRecordSize;
  r.width = width;
  r.height = height;
  r.mode = StoredPictureMode(camera_state.camera_model, width, height, mode);
  r.kind = kind;
  r.param20 = param20;
  r.param11_flag = param11_flag;
  // Example: 320 x 240 is narrow and not half-height; 640 x 240 is half-height, since 640 > 480.
  r.narrow = width < 352 ? 1 : 0;
  r.half_height = width > 2 * height ? 1 : 0;
  r.use_next = 0;
  r.selected = 1;
  r.buffer = nullptr;
  r.adjust = nullptr;
  return true;
}

bool SubstitutionRuleOn() {
  return camera_state.subst_check != 0 && (camera_state.camera_model == 2 || camera_state.camera_model == 3);
}

bool TakesNextPictureData(int kind, int subst_counter) {
  return kind != kPicturePhoto && (subst_counter == 108 || subst_counter == 109);
}

FetchResult FetchPictureData(int record) {
  PictureRecord& r = picture_table.records[record];
  const std::size_t transfer = TransferSize(r.width, r.height);
  void* block = AllocBlock(transfer);
  if (block == nullptr) return FetchResult::NoBuffer;
  r.buffer = block;
  auto* data = static_cast<unsigned char*>(LockBlock(block));
  // What the camera does not deliver stays zero (the block comes zero-filled),
  // so a short read never puts stale memory into a file.
  const std::size_t delivered = ReadCameraBlock(data, transfer);
  const BarHeader header{static_cast<uint8_t>(r.param11_flag), static_cast<uint8_t>(r.param20),
                         static_cast<uint8_t>(r.mode), r.width, r.height};
  const bool stored = StorePicture(record, data, transfer, header);
  UnlockBlock(block);
  FreeBlock(block);
  r.buffer = nullptr;
  // A failed write is reported as NotWritten even when the read also fell short; the buffer is
  // freed either way.
  if (!stored) return FetchResult::NotWritten;
  return delivered < transfer ? FetchResult::Incomplete : FetchResult::Stored;
}

void FinishWithCamera() {
  // The connection is let go only after the camera reports ready from the mode change.
  CameraCommand(CAMCMD_MODE, 0);
  WaitCameraReady();
  ReleaseCamera();
}
