#include "platform/plain_files.h"

#include <windows.h>

namespace {

// Writes every byte; WriteFile may take less than it is given.
bool WriteAll(HANDLE file, const unsigned char* bytes, std::size_t left) {
  while (left > 0) {
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    left -= written;
  }
  return true;
}

}  // namespace

bool FileExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CreateEmptyFile(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  return CloseHandle(file) != 0;
}

bool WriteFilePieces(const char* path, const FilePiece* pieces, std::size_t count) {
  if (path == nullptr || *path == '\0' || (pieces == nullptr && count != 0)) return false;
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (std::size_t i = 0; ok && i < count; ++i) {
    const auto* bytes = static_cast<const unsigned char*>(pieces[i].data);
    if (bytes == nullptr && pieces[i].length != 0) ok = false;
    if (ok) ok = WriteAll(file, bytes, pieces[i].length);
  }
  // A full disk may only show when the data is flushed at close.
  if (!CloseHandle(file)) ok = false;
  return ok;
}
