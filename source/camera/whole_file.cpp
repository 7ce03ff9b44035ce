#include "camera/whole_file.h"

#include <cstdio>

#include "platform/memory.h"
#include "platform/plain_files.h"

bool WriteWholeFile(const char* path, const void* data, std::size_t length) {
  if (path == nullptr || (data == nullptr && length != 0)) return false;
  const FilePiece piece{data, length};
  return WriteFilePieces(path, &piece, 1);
}

void* ReadWholeFile(const char* path, std::size_t* length) {
  // Only a plain file: a directory or a missing name is no picture.
  if (path == nullptr || !FileExists(path)) return nullptr;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  long end = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) end = std::ftell(file);
  if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(end);
  // An empty file still gets a block, so that null keeps meaning "unreadable".
  void* block = AllocBlock(size == 0 ? 1 : size);
  bool complete = false;
  if (const BlockLock bytes(block); bytes) complete = std::fread(bytes.bytes(), 1, size, file) == size;
  std::fclose(file);
  if (!complete) {
    FreeBlock(block);
    return nullptr;
  }
  if (length != nullptr) *length = size;
  return block;
}
