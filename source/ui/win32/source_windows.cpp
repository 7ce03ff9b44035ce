#include "ui/win32/source_windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A handful at most: the main window, the viewer and a dialog or two.
std::vector<HWND> source_windows;

// The class the dialog manager gives every dialog made from a template.
bool IsDialog(HWND window) {
  char name[16] = {};
  return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0;
}

}  // namespace

void AddSourceWindow(HWND window) {
  if (window == nullptr || IsSourceWindow(window)) return;
  source_windows.push_back(window);
}

void RemoveSourceWindow(HWND window) {
  source_windows.erase(std::remove(source_windows.begin(), source_windows.end(), window), source_windows.end());
}

bool IsSourceWindow(HWND window) {
  if (window == nullptr) return false;
  // A child's root is the top-level window it sits in; owned pop-ups are
  // their own roots, so a host's window never counts through ownership.
  const HWND root = GetAncestor(window, GA_ROOT);
  for (HWND w : source_windows) {
    if (w == window || w == root) return true;
  }
  return false;
}

bool SourceDialogMessage(MSG* message) {
  if (message == nullptr) return false;
  // Copied: a dialog handling the message may add or remove windows.
  const std::vector<HWND> windows = source_windows;
  for (HWND w : windows) {
    if (IsWindow(w) && IsDialog(w) && IsDialogMessageA(w, message)) return true;
  }
  return false;
}

void ResetSourceWindows() { source_windows.clear(); }
