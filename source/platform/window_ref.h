// A window as the layers below the shells pass it: the owner of a box or a
// dialog, the host's parent, the source's own window. They keep it, compare it
// and hand it back, and never look into it. Only a shell, or the platform's
// toolkit files, make one from a handle of their toolkit and take the handle
// back out, each in so many words (FromNative, native) at its boundary.
#pragma once

#include <cstddef>

class WindowRef {
 public:
  constexpr WindowRef() = default;  // no window
  // Only "no window" converts on its own; a handle says what it is.
  constexpr WindowRef(std::nullptr_t) {}
  static constexpr WindowRef FromNative(void* handle) { return WindowRef(handle); }

  // The toolkit's handle (an HWND, a QWidget*), or null; trusted only after
  // the toolkit found it among its own windows.
  constexpr void* native() const { return handle_; }
  constexpr explicit operator bool() const { return handle_ != nullptr; }
  constexpr bool operator==(const WindowRef&) const = default;

 private:
  constexpr explicit WindowRef(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};
