// Where the Windows DSM finds the source, as the system's own DSM does: a
// folder of its own under the Windows directory's TWAIN folder, "twain_32"
// for 32-bit sources and "twain_64" for 64-bit ones.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "source_library.h"

namespace {

constexpr const char* kTwainFolder = sizeof(void*) == 8 ? "twain_64" : "twain_32";

// The first "*.ds" file (any letter case, as the file system compares) directly in `dir`.
std::string FirstSourceIn(const std::string& dir) {
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((dir + "\\*.ds").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  std::string path;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) path = dir + "\\" + found.cFileName;
  } while (path.empty() && FindNextFileA(search, &found));
  FindClose(search);
  return path;
}

}  // namespace

// The file named by TWAINDSM_SOURCE; else the first source in a folder under
// %WINDIR%\twain_32 (twain_64).
std::string FindSource() {
  if (const char* path = std::getenv("TWAINDSM_SOURCE"); path && *path) return path;
  char windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  if (length == 0 || length >= sizeof windows) return {};
  const std::string root = std::string(windows) + "\\" + kTwainFolder;
  WIN32_FIND_DATAA entry{};
  HANDLE search = FindFirstFileA((root + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return {};
  std::string source;
  do {
    const bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder && entry.cFileName[0] != '.') source = FirstSourceIn(root + "\\" + entry.cFileName);
  } while (source.empty() && FindNextFileA(search, &entry));
  FindClose(search);
  return source;
}

void* LoadSourceLibrary(const std::string& path) { return LoadLibraryA(path.c_str()); }

DSENTRYPROC FindSourceEntry(void* library) {
  return reinterpret_cast<DSENTRYPROC>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), "DS_Entry")));
}

void UnloadSourceLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
