#include "platform/directories.h"

#include <windows.h>

std::string TemporaryDirectory() {
  // GetTempPath answers with TMP, TEMP, USERPROFILE or the Windows directory,
  // always absolute and ending in a backslash.
  char path[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof path, path);
  if (length == 0 || length >= sizeof path) return "C:\\Windows\\Temp";
  std::string dir(path, length);
  while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

MakeDirectoryResult MakePrivateDirectory(const char* path) {
  if (path == nullptr || path[0] == '\0') return MakeDirectoryResult::Failed;
  // The user's temporary directory is the user's alone; a directory made in
  // it inherits that.
  if (CreateDirectoryA(path, nullptr)) return MakeDirectoryResult::Created;
  return GetLastError() == ERROR_ALREADY_EXISTS ? MakeDirectoryResult::Exists : MakeDirectoryResult::Failed;
}

bool RemoveFile(const char* path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  return DeleteFileA(path) != 0;
}

bool RemoveEmptyDirectory(const char* path) { return path != nullptr && RemoveDirectoryA(path) != 0; }

LocalTime CurrentLocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wMonth, now.wDay, now.wHour, now.wMinute};
}
