#include "export/bmp_writer.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include "camera/packed_bitmap.h"
#include "export/file_replace.h"
#include "platform/little_endian.h"
#include "platform/memory.h"
#include "platform/plain_files.h"

namespace {

std::size_t PaddedRow(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

void AddFileHeader(LeWriter& out, uint32_t file_bytes, uint32_t bits_offset) {
  out.U8('B');
  out.U8('M');
  out.U32(file_bytes);
  out.U16(0);  // reserved
  out.U16(0);
  out.U32(bits_offset);
}

void AddInfoHeader(LeWriter& out, int width, int height, uint32_t image_bytes) {
  out.U32(kBitmapHeaderSize);  // header size
  out.U32(static_cast<uint32_t>(width));
  out.U32(static_cast<uint32_t>(height));
  out.U16(1);   // planes
  out.U16(24);  // bits per pixel
  out.U32(0);   // uncompressed
  out.U32(image_bytes);
  out.U32(0);  // resolution, both ways
  out.U32(0);
  out.U32(0);  // colours used
  out.U32(0);  // colours important
}

}  // namespace

std::size_t BmpFileBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return kBmpHeaderBytes + PaddedRow(width) * static_cast<std::size_t>(height);
}

std::vector<uint8_t> BuildBmpHeader(int width, int height) {
  const uint32_t image = static_cast<uint32_t>(BmpFileBytes(width, height) - kBmpHeaderBytes);
  LeWriter out(kBmpHeaderBytes);
  AddFileHeader(out, static_cast<uint32_t>(kBmpHeaderBytes) + image, static_cast<uint32_t>(kBmpHeaderBytes));
  AddInfoHeader(out, width, height, image);
  return out.Take();
}

bool WriteBmpFile(const char* path, const uint8_t* bits, int width, int height) {
  // Up to the largest side, every size fits the header's 32-bit fields.
  if (path == nullptr || bits == nullptr || width <= 0 || height <= 0 || width > kLargestBitmapSide ||
      height > kLargestBitmapSide) {
    return false;
  }
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  // The first failure's reason, for the save's message: later calls on a
  // failed stream may give another.
  int error = 0;
  const auto put = [&](const void* data, std::size_t bytes) {
    if (error == 0 && !PutAll(file, data, bytes)) error = errno;
    return error == 0;
  };
  const std::vector<uint8_t> header = BuildBmpHeader(width, height);
  put(header.data(), header.size());
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  const std::size_t padding = PaddedRow(width) - row;
  const uint8_t zeros[3] = {0, 0, 0};
  if (padding == 0) {
    put(bits, row * static_cast<std::size_t>(height));
  } else {
    for (int y = 0; error == 0 && y < height; ++y) {
      if (put(bits + row * static_cast<std::size_t>(y), row)) put(zeros, padding);
    }
  }
  // A full disk often shows only when the buffered tail goes out.
  if (std::fflush(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error != 0) errno = error;
  return error == 0;
}

uint64_t BmpFileSize(const uint8_t* dib_header) {
  const DibHeader h = ReadDibHeader(dib_header);
  if (h.width <= 0 || h.height <= 0 || h.bit_count == 0) return 0;
  const uint64_t words_per_row = DibRowStride(h) / 4;
  return kBmpHeaderBytes +
         4 * (static_cast<uint64_t>(h.colours_used) + words_per_row * static_cast<uint64_t>(h.height));
}

bool WriteDibAsBmp(void* image, const char* file_name) {
  if (image == nullptr) return false;
  const std::size_t block = BlockSize(image);
  if (block < kBitmapHeaderSize) return false;
  auto* dib = static_cast<const uint8_t*>(LockBlock(image));
  if (dib == nullptr) return false;
  const uint64_t file_size = BmpFileSize(dib);
  // The header decides how much is written: never more than the block holds.
  bool ok = file_size != 0 && file_size <= std::numeric_limits<uint32_t>::max() &&
            file_size - kBmpFileHeaderBytes <= block;
  if (ok) {
    LeWriter header(kBmpFileHeaderBytes);
    AddFileHeader(header, static_cast<uint32_t>(file_size),
                  static_cast<uint32_t>(kBmpHeaderBytes + 4 * uint64_t{ReadDibHeader(dib).colours_used}));
    const FilePiece pieces[] = {{header.bytes().data(), header.size()},
                                {dib, static_cast<std::size_t>(file_size - kBmpFileHeaderBytes)}};
    // Written beside the host's name and moved over it only when whole: a
    // full disk or a folder gone meanwhile leaves neither half a picture
    // under that name nor the host's old file lost.
    const std::string temporary = file_name != nullptr ? ReserveTemporaryFile(file_name) : std::string();
    ok = !temporary.empty() && WriteFilePieces(temporary.c_str(), pieces, std::size(pieces));
    if (ok) {
      ok = CommitTemporaryFile(temporary, file_name);
    } else {
      DiscardTemporaryFile(temporary);
    }
  }
  UnlockBlock(image);
  return ok;
}
