#include "windows/support/window_picture_win32.h"

#include <gtest/gtest.h>

namespace {

// A 32-bit top-down surface of `width` x `height` selected into a memory DC.
struct Surface {
  Surface(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous = SelectObject(dc, bitmap);
  }
  ~Surface() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  void* bits = nullptr;
};

}  // namespace

// The window first, then every control, each printed on its own (the
// controls clip to their client rectangle at the DC's origin) and put in its
// place.
Picture PrintClient(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  Picture picture{client.right, client.bottom, {}};
  Surface whole(picture.width, picture.height);
  PrintWindow(window, whole.dc, PW_CLIENTONLY);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT at;
    GetWindowRect(child, &at);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
    Surface part(at.right - at.left, at.bottom - at.top);
    // A control that leaves its background alone (a group box, text on
    // the skin) shows what lies beneath it, as on the screen.
    BitBlt(part.dc, 0, 0, at.right - at.left, at.bottom - at.top, whole.dc, at.left, at.top, SRCCOPY);
    SendMessageA(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(part.dc), PRF_CLIENT | PRF_ERASEBKGND);
    BitBlt(whole.dc, at.left, at.top, at.right - at.left, at.bottom - at.top, part.dc, 0, 0, SRCCOPY);
  }
  GdiFlush();
  const auto* first = static_cast<const uint32_t*>(whole.bits);
  picture.pixels.assign(first, first + static_cast<std::size_t>(picture.width) * picture.height);
  return picture;
}

void WriteBmp(const Picture& picture, const std::string& path) {
  const int stride = (picture.width * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{sizeof header, picture.width, picture.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * picture.height);
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      row[3 * x] = static_cast<char>(p & 0xFF);
      row[3 * x + 1] = static_cast<char>(p >> 8 & 0xFF);
      row[3 * x + 2] = static_cast<char>(p >> 16 & 0xFF);
    }
    bytes += row;
  }
  // The folder of the file, made when missing.
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
  const HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(out);
}

