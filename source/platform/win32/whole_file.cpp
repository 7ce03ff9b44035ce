#include <windows.h>

#include "platform/memory.h"
#include "platform/plain_files.h"

void* ReadWholeFile(const char* path, std::size_t* length) {
  if (path == nullptr) return nullptr;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  // Only a plain file on disk: a pipe or a device is no picture.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > 0x7FFFFFFFull) {
    CloseHandle(file);
    return nullptr;
  }
  const auto bytes = static_cast<std::size_t>(size.QuadPart);
  // An empty file still gets a block, so that null keeps meaning "unreadable".
  void* block = AllocBlock(bytes == 0 ? 1 : bytes);
  bool complete = false;
  if (const BlockLock data(block); data) {
    std::size_t got = 0;
    DWORD n = 0;
    while (got < bytes && ReadFile(file, data.bytes() + got, static_cast<DWORD>(bytes - got), &n, nullptr) && n > 0) {
      got += n;
    }
    complete = got == bytes;
  }
  CloseHandle(file);
  if (!complete) {
    FreeBlock(block);
    return nullptr;
  }
  if (length != nullptr) *length = bytes;
  return block;
}
