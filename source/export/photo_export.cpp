/*
 * Develops the picture table's current picture into a bitmap block and writes its pixels as a JPEG
 * or BMP file through a temporary file. WritePhotoFile only encodes and commits, while
 * SaveCurrentPhoto decodes, upscales and locks the block, then hands it the pixels just past the
 * header. Once the block is locked, it is unlocked and freed whether or not the write succeeded.
 */
#include "export/photo_export.h"

#include <cerrno>

#include "camera/decoding.h"
#include "export/bmp_writer.h"
#include "export/file_replace.h"
#include "export/jpeg_encoder.h"
#include "platform/memory.h"

bool WritePhotoFile(const std::string& path, SaveType type, uint8_t* bits, int width, int height, int* error) {
  const std::string temporary = ReserveTemporaryFile(path, error);
  if (temporary.empty()) return false;
  // Cleared so that any errno found after a failed write comes from the writer, not from earlier
  // calls.
  errno = 0;
  bool written = type == SaveType::kJpeg
                     ? SaveJpegFile(temporary.c_str(), bits, static_cast<unsigned>(width), static_cast<unsigned>(height))
                     : WriteBmpFile(temporary.c_str(), bits, width, height);
  if (!written) {
    KeepError(error);
    // Only the temporary file is discarded; nothing was written to path itself.
    DiscardTemporaryFile(temporary);
    return false;
  }
  return CommitTemporaryFile(temporary, path, error);
}

bool SaveCurrentPhoto(const std::string& path, SaveType type, int* error) {
  if (error != nullptr) *error = 0;
  void* bitmap = DecodeCurrentPicture();
  if (bitmap == nullptr) return false;
  bitmap = UpscalePicture(bitmap);
  if (bitmap == nullptr) return false;
  bool written = false;
  auto* header = static_cast<uint8_t*>(LockBlock(bitmap));
  // A bitmap that fails this check writes nothing, leaving written false and *error at the 0 set
  // above.
  if (IsSoundBitmap(bitmap)) {
    written = WritePhotoFile(path, type, header + kBitmapHeaderSize, BitmapWidth(bitmap), BitmapHeight(bitmap),
                             error);
  }
  UnlockBlock(bitmap);
  FreeBlock(bitmap);
  return written;
}
