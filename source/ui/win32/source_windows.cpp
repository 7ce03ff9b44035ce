/*
 * Marks the source's windows with a window property, and uses that mark to tell which windows, or
 * children of them, belong to the source. Dialog messages are offered only to the registered root
 * window they belong to, and thread enumeration gathers the marked top-level windows into the
 * caller's array.
 */
#include "ui/win32/source_windows.h"

#include <cstring>

namespace {

// The mark a source window carries while it is one: the windows hold the
// list themselves, and a window that went is off it.
constexpr const char* kSourceWindowProperty = "snapsrc.source";

bool Registered(HWND window) { return window != nullptr && GetPropA(window, kSourceWindowProperty) != nullptr; }

bool IsDialog(HWND window) {
  char name[16];
  // The dialog manager's own class.
  return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0;
}

}  // namespace

void AddSourceWindow(HWND window) {
  if (window != nullptr) SetPropA(window, kSourceWindowProperty, reinterpret_cast<HANDLE>(1));
}

void RemoveSourceWindow(HWND window) {
  if (window != nullptr) RemovePropA(window, kSourceWindowProperty);
}

bool IsSourceWindow(HWND window) {
  if (window == nullptr || !IsWindow(window)) return false;
  return Registered(window) || Registered(GetAncestor(window, GA_ROOT));
}

bool SourceDialogMessage(MSG* message) {
  if (message == nullptr || !IsSourceWindow(message->hwnd)) return false;
  // A child's message goes to its root window, the one that carries the mark, because
  // IsDialogMessageA needs the dialog itself.
  const HWND top = Registered(message->hwnd) ? message->hwnd : GetAncestor(message->hwnd, GA_ROOT);
  return IsDialog(top) && IsDialogMessageA(top, message);
}

namespace {

struct ThreadSearch {
  HWND* windows;
  int capacity;
  int count;
};

BOOL CALLBACK CollectSourceWindow(HWND window, LPARAM lparam) {
  auto& search = *reinterpret_cast<ThreadSearch*>(lparam);
  // A full array stops the enumeration, so the count never exceeds capacity and any further
  // registered windows are left out.
  if (search.count == search.capacity) return FALSE;
  if (Registered(window)) search.windows[search.count++] = window;
  return TRUE;
}

}  // namespace

int SourceWindowsOfThisThread(HWND* windows, int capacity) {
  ThreadSearch search{windows, capacity, 0};
  // With no room, nothing is enumerated and zero is returned.
  if (capacity > 0) EnumThreadWindows(GetCurrentThreadId(), CollectSourceWindow, reinterpret_cast<LPARAM>(&search));
  return search.count;
}
