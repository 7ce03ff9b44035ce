#include "ui/win32/source_windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A handful at most: main window, viewer, a dialog or two.
std::vector<HWND> source_windows;

bool Registered(HWND window) {
  return std::find(source_windows.begin(), source_windows.end(), window) != source_windows.end();
}

bool IsDialog(HWND window) {
  char name[16];
  // The dialog manager's own class.
  return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0;
}

}  // namespace

void AddSourceWindow(HWND window) {
  if (window != nullptr && !Registered(window)) source_windows.push_back(window);
}

void RemoveSourceWindow(HWND window) { std::erase(source_windows, window); }

bool IsSourceWindow(HWND window) {
  if (window == nullptr || !IsWindow(window)) return false;
  return Registered(window) || Registered(GetAncestor(window, GA_ROOT));
}

bool SourceDialogMessage(MSG* message) {
  if (message == nullptr || !IsSourceWindow(message->hwnd)) return false;
  const HWND top = Registered(message->hwnd) ? message->hwnd : GetAncestor(message->hwnd, GA_ROOT);
  return IsDialog(top) && IsDialogMessageA(top, message);
}

int SourceWindowsOfThisThread(HWND* windows, int capacity) {
  const DWORD thread = GetCurrentThreadId();
  int count = 0;
  for (HWND window : source_windows) {
    if (count == capacity) break;
    if (IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == thread) windows[count++] = window;
  }
  return count;
}
