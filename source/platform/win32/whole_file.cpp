#include <windows.h>

#include <new>

#include "platform/memory.h"
#include "platform/plain_files.h"

namespace {

// The file opened for reading and its length; INVALID_HANDLE_VALUE when it is
// not a plain file on disk (a pipe or a device is no picture) or too large.
HANDLE OpenWholeFile(const char* path, std::size_t* bytes) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > 0x7FFFFFFFull) {
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  *bytes = static_cast<std::size_t>(size.QuadPart);
  return file;
}

bool ReadAll(HANDLE file, uint8_t* data, std::size_t bytes) {
  std::size_t got = 0;
  DWORD n = 0;
  while (got < bytes && ReadFile(file, data + got, static_cast<DWORD>(bytes - got), &n, nullptr) && n > 0) got += n;
  return got == bytes;
}

}  // namespace

void* ReadWholeFile(const char* path, std::size_t* length) {
  std::size_t bytes = 0;
  HANDLE file = OpenWholeFile(path, &bytes);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // An empty file still gets a block, so that null keeps meaning "unreadable".
  void* block = AllocBlock(bytes == 0 ? 1 : bytes);
  bool complete = false;
  if (const BlockLock data(block); data) complete = ReadAll(file, data.bytes(), bytes);
  CloseHandle(file);
  if (!complete) {
    FreeBlock(block);
    return nullptr;
  }
  if (length != nullptr) *length = bytes;
  return block;
}

bool ReadWholeFileInto(const char* path, std::vector<uint8_t>& buffer) {
  // Not cleared first: a resize to the length it had keeps the bytes as they
  // are instead of zeroing them all before the read overwrites them.
  std::size_t bytes = 0;
  HANDLE file = OpenWholeFile(path, &bytes);
  if (file == INVALID_HANDLE_VALUE) {
    buffer.clear();
    return false;
  }
  bool complete = false;
  try {
    buffer.resize(bytes);
    complete = ReadAll(file, buffer.data(), bytes);
  } catch (const std::bad_alloc&) {
  }
  CloseHandle(file);
  if (!complete) buffer.clear();
  return complete;
}
