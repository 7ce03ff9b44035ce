/*
 * Receives one picture from a source in transfer state by one of three mechanisms and turns it
 * into RGB rows. A native transfer hands over a block that is locked, parsed as a packed DIB and
 * freed. A memory transfer is pulled strip by strip into a reused buffer and gathered by
 * MemoryPicture. A file transfer writes a BMP that is read back whole and then removed. On failure
 * each path leaves its reason in `error` and returns false.
 */
#include "picture_receiver.h"

#include <cstdio>
#include <vector>

#include "host_platform.h"
#include "memory_picture.h"

namespace {

// The source answers for 64 KiB strips; more than this is not a strip size.
constexpr TW_UINT32 kLargestStrip = 64u << 20;

bool ReceiveNative(TwainLink& link, RgbPicture* picture, std::string* error) {
  TW_HANDLE block = nullptr;
  // The block belongs to the application once the call returns, so it is freed on every path
  // below.
  const TW_UINT16 rc = link.NativeXfer(&block);
  if (rc != TWRC_XFERDONE || block == nullptr) {
    FreeHostBlock(block);
    *error = std::string("the native transfer answered ") + ReturnCodeName(rc);
    return false;
  }
  // The block's own size bounds what is read, whatever its header says.
  const std::size_t available = HostBlockSize(block);
  const auto* dib = static_cast<const uint8_t*>(LockHostBlock(block));
  // Parsing is bounded by the block's real size, not by what its header claims.
  const bool ok = dib != nullptr && RgbFromPackedDib(dib, available, picture, error);
  if (dib == nullptr) *error = "the native transfer's block cannot be locked";
  UnlockHostBlock(block);
  FreeHostBlock(block);
  return ok;
}

bool ReceiveMemory(TwainLink& link, RgbPicture* picture, std::string* error) {
  TW_IMAGEINFO info{};
  if (link.ImageInfo(&info) != TWRC_SUCCESS) {
    *error = "DAT_IMAGEINFO failed";
    return false;
  }
  TW_SETUPMEMXFER setup{};
  // Preferred sizes the one buffer every strip is written into, so zero or an oversized value ends
  // the transfer here.
  if (link.SetupMemXfer(&setup) != TWRC_SUCCESS || setup.Preferred == 0 || setup.Preferred > kLargestStrip) {
    *error = "DAT_SETUPMEMXFER failed or offered no usable strip size";
    return false;
  }
  MemoryPicture strips;
  if (!strips.Start(info.ImageWidth, info.ImageLength)) {
    *error = "the image information's size is out of range";
    return false;
  }
  // One buffer, owned by the application and passed by pointer, is reused for every strip.
  // AddStrip copies each strip out before the next MemXfer call overwrites it.
  std::vector<uint8_t> buffer(setup.Preferred);
  TW_UINT16 rc;
  do {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
    xfer.Memory.Length = setup.Preferred;
    xfer.Memory.TheMem = buffer.data();
    rc = link.MemXfer(&xfer);
    // Strips that report no bytes are skipped rather than refused. TWRC_SUCCESS asks for another
    // strip, and TWRC_XFERDONE delivers the last one.
    if ((rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) && xfer.BytesWritten > 0 && !strips.AddStrip(xfer, setup.Preferred)) {
      *error = "a memory strip does not fit the picture";
      return false;
    }
  } while (rc == TWRC_SUCCESS);
  // Even a clean TWRC_XFERDONE fails when some row never arrived.
  if (rc != TWRC_XFERDONE || !strips.Complete()) {
    *error = std::string("the memory transfer ended with ") + ReturnCodeName(rc) + " before every row came";
    return false;
  }
  picture->width = strips.width();
  picture->height = strips.height();
  picture->rgb = strips.rgb();
  return true;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened yields an empty vector, which RgbFromBmpFile refuses as not a BMP
  // file.
  if (file == nullptr) return bytes;
  uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(file);
  return bytes;
}

bool ReceiveFile(TwainLink& link, const std::string& bmp_path, RgbPicture* picture, std::string* error) {
  if (link.SetupFileXfer(bmp_path) != TWRC_SUCCESS) {
    *error = "DAT_SETUPFILEXFER refused " + bmp_path;
    return false;
  }
  const TW_UINT16 rc = link.FileXfer();
  if (rc != TWRC_XFERDONE) {
    *error = std::string("the file transfer answered ") + ReturnCodeName(rc);
    // The file is removed after a failed transfer too, so a partial file never stays at
    // `bmp_path`.
    std::remove(bmp_path.c_str());
    return false;
  }
  const bool ok = RgbFromBmpFile(ReadWholeFile(bmp_path), picture, error);
  std::remove(bmp_path.c_str());
  return ok;
}

}  // namespace

TW_UINT16 MechanismValue(XferMechanism xfer) {
  switch (xfer) {
    case XferMechanism::kNative: return TWSX_NATIVE;
    case XferMechanism::kMemory: return TWSX_MEMORY;
    case XferMechanism::kFile: return TWSX_FILE;
  }
  // Reached only for a value outside the three enumerators.
  return TWSX_NATIVE;
}

bool ReceivePicture(TwainLink& link, XferMechanism xfer, const std::string& bmp_path, RgbPicture* picture,
                    std::string* error) {
  switch (xfer) {
    case XferMechanism::kNative: return ReceiveNative(link, picture, error);
    case XferMechanism::kMemory: return ReceiveMemory(link, picture, error);
    case XferMechanism::kFile: return ReceiveFile(link, bmp_path, picture, error);
  }
  return false;
}
