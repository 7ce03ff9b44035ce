/*
 * Draws the host's window and routes its messages. Create registers the class, makes the window
 * and stores this object in GWLP_USERDATA, which Procedure reads back on each message; the
 * destructor clears it before destroying the window. SetStatus and AddPicture record state and
 * invalidate the window, and Paint draws the status line and the newest thumbnails from that
 * state. Timer and application-range messages skip painting and go to on_app_message.
 */
#include "host_window.h"

#include <algorithm>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 190;
constexpr int kThumbWidth = 96;
constexpr int kThumbHeight = 72;
constexpr int kMargin = 8;
constexpr int kLine = 20;

// A picture's rows as a top-down 24-bit DIB: GDI wants BGR, rows padded to 4 bytes.
std::vector<uint8_t> BgrRows(const RgbPicture& picture) {
  // Each row is rounded up to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16, while
  // width 4 needs 12 and keeps 12.
  const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
  std::vector<uint8_t> bgr(stride * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    // Source rows are packed with no padding.
    const uint8_t* from = picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3;
    uint8_t* to = bgr.data() + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      // Red and blue swap places; green stays.
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  return bgr;
}

}  // namespace

HostWindow::~HostWindow() {
  if (hwnd_ != nullptr) {
    // Cleared first, so messages sent during DestroyWindow find no object and go to DefWindowProc.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool HostWindow::Create(bool launcher, const std::string& model) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  const char* class_name = launcher ? kLauncherClassName : kAcquireClassName;
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = &HostWindow::Procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = class_name;
  // A class already registered by an earlier Create in this process is not a failure.
  if (RegisterClassA(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  const std::string title = launcher ? model + " - snapgrab" : "Pictures received - snapgrab";
  hwnd_ = CreateWindowExA(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, kWidth,
                          kHeight, nullptr, nullptr, instance, nullptr);
  if (hwnd_ == nullptr) return false;
  // Messages that arrive before this line, including those sent while CreateWindowExA runs, find
  // no object and take the default path.
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  return true;
}

void HostWindow::SetStatus(const std::string& text) {
  status_ = text;
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

void HostWindow::AddPicture(const RgbPicture& picture, const std::string& caption) {
  received_.push_back({picture.width, picture.height, BgrRows(picture), caption});
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

void HostWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, kMargin, kMargin, status_.c_str(), static_cast<int>(status_.size()));
  SetStretchBltMode(dc, HALFTONE);
  int x = kMargin;
  // The latest pictures that fit, newest on the right.
  RECT client;
  GetClientRect(hwnd_, &client);
  // For example, a client 504 wide fits (504 - 8) / 104 = 4 thumbnails; at least one is drawn even
  // in a narrow window.
  const int fit = std::max<int>(1, (client.right - kMargin) / (kThumbWidth + kMargin));
  // With six pictures and fit 4, drawing starts at index 2.
  const std::size_t first = received_.size() > static_cast<std::size_t>(fit) ? received_.size() - fit : 0;
  for (std::size_t i = first; i < received_.size(); ++i) {
    const Received& each = received_[i];
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = each.width;
    // A negative height marks the DIB as top-down, matching the row order BgrRows produces.
    info.bmiHeader.biHeight = -each.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Every picture is stretched to 96 x 72 whatever its shape, using the HALFTONE mode set above.
    StretchDIBits(dc, x, kMargin + kLine, kThumbWidth, kThumbHeight, 0, 0, each.width, each.height, each.bgr.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
    TextOutA(dc, x, kMargin + kLine + kThumbHeight + 4, each.caption.c_str(), static_cast<int>(each.caption.size()));
    x += kThumbWidth + kMargin;
  }
  EndPaint(hwnd_, &paint);
}

LRESULT CALLBACK HostWindow::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(hwnd, message, wparam, lparam);
  // WM_TIMER and messages from WM_APP through 0xBFFF return 0 here even when on_app_message is
  // empty.
  if (message == WM_TIMER || (message >= WM_APP && message <= 0xBFFF)) {
    if (self->on_app_message) self->on_app_message(message, wparam);
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      self->Paint();
      return 0;
    case WM_CLOSE:
      // Closing snapgrab's window ends the program; the session closes the
      // source on the way out.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}
