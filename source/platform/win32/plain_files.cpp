/*
 * Plain file operations on ANSI paths: existence tests, creating, renaming and whole-file writes.
 * Failures that callers report through errno pass through KeepLastError, which maps the last
 * Windows error onto errno. WriteFilePieces writes its pieces in order through WriteAll, and
 * PathText turns an ANSI path into UTF-8 text.
 */
#include "platform/plain_files.h"

#include <windows.h>

#include <cerrno>

namespace {

// Writes every byte; WriteFile may take less than it is given.
bool WriteAll(HANDLE file, const unsigned char* bytes, std::size_t left) {
  while (left > 0) {
    // WriteFile takes a DWORD count, so at most 1 GiB goes per call; with 5 GiB left, that is five
    // calls rather than one with a truncated size.
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD written = 0;
    // A call that writes nothing counts as a failure, so the loop cannot spin forever.
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    left -= written;
  }
  return true;
}

// The C library's word for the last Windows error, for callers that report
// errno.
void KeepLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT: errno = EACCES; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_FILENAME_EXCED_RANGE: errno = ENAMETOOLONG; break;
    default: errno = EIO; break;
  }
}

}  // namespace

bool FileExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const DWORD attributes = GetFileAttributesA(path);
  // A directory at the path counts as absent.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CreateEmptyFile(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  // OPEN_ALWAYS keeps an existing file's contents; the call only makes sure the file is there.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  return CloseHandle(file) != 0;
}

bool CreateNewFile(const char* path) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return false;
  }
  // CREATE_NEW fails on an existing file, which KeepLastError reports as EEXIST.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    KeepLastError();
    return false;
  }
  return CloseHandle(file) != 0;
}

// MAX_PATH counts the terminator, which leaves 259 bytes of path.
std::size_t LongestPathBytes() { return MAX_PATH - 1; }

bool RenameOver(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return true;
  KeepLastError();
  return false;
}

bool WriteFilePieces(const char* path, const FilePiece* pieces, std::size_t count) {
  // Null pieces pass only with a zero count, and that leaves an empty file because CREATE_ALWAYS
  // truncates.
  if (path == nullptr || *path == '\0' || (pieces == nullptr && count != 0)) return false;
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    KeepLastError();
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; ok && i < count; ++i) {
    const auto* bytes = static_cast<const unsigned char*>(pieces[i].data);
    // A null piece with a non-zero length fails the write and leaves errno as it was.
    if (bytes == nullptr && pieces[i].length != 0) ok = false;
    if (ok) {
      ok = WriteAll(file, bytes, pieces[i].length);
      // The reason a save's message gives (a full disk), as the POSIX write
      // leaves it; the close below must not take it.
      if (!ok) KeepLastError();
    }
  }
  // A full disk may only show when the data is flushed at close.
  if (!CloseHandle(file) && ok) {
    KeepLastError();
    ok = false;
  }
  return ok;
}

std::string PathText(std::string_view path) {
  // Empty text, text past int range, or any failed conversion returns the path unchanged.
  if (path.empty() || path.size() > 0x7FFFFFFF) return std::string(path);
  const int length = static_cast<int>(path.size());
  // Bytes in the ANSI code page go to UTF-16 and then to UTF-8, each step measured before it is
  // filled.
  const int wide_length = MultiByteToWideChar(CP_ACP, 0, path.data(), length, nullptr, 0);
  if (wide_length <= 0) return std::string(path);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), length, wide.data(), wide_length);
  const int utf8_length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  if (utf8_length <= 0) return std::string(path);
  std::string text(static_cast<std::size_t>(utf8_length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, text.data(), utf8_length, nullptr, nullptr);
  return text;
}
