// The launcher the tests configure: each start adds a line "started" to the
// file named by its first argument, which may be quoted; the rest (the
// launcher's "KX3300") is not looked at.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_text, int) {
  std::string text = command_text != nullptr ? command_text : "";
  std::string path;
  if (!text.empty() && text.front() == '"') {
    path = text.substr(1, text.find('"', 1) - 1);
  } else {
    path = text.substr(0, text.find(' '));
  }
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, "started\n", 8, &written, nullptr);
  CloseHandle(file);
  return 0;
}
