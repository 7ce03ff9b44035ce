#include "window_picture.h"

#include "png_writer.h"

namespace {

// A 32-bit top-down DIB section with the window's pixels. PrintWindow would
// ask the window to paint itself, but Wine's leaves the child controls out:
// the window's own device context holds everything drawn, children included.
bool CopyWindowDc(HWND window, int width, int height, std::vector<uint8_t>* bgra) {
  HDC window_dc = GetWindowDC(window);
  if (window_dc == nullptr) return false;
  HDC memory_dc = CreateCompatibleDC(window_dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (memory_dc != nullptr && bitmap != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(memory_dc, bitmap);
    ok = BitBlt(memory_dc, 0, 0, width, height, window_dc, 0, 0, SRCCOPY) != FALSE;
    GdiFlush();
    const auto* from = static_cast<const uint8_t*>(bits);
    bgra->assign(from, from + static_cast<std::size_t>(width) * height * 4);
    SelectObject(memory_dc, old);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory_dc != nullptr) DeleteDC(memory_dc);
  ReleaseDC(window, window_dc);
  return ok;
}

}  // namespace

WindowPixels ReadWindowPixels(HWND window) {
  WindowPixels pixels;
  RECT bounds;
  if (window == nullptr || !GetWindowRect(window, &bounds)) return pixels;
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  std::vector<uint8_t> bgra;
  if (width <= 0 || height <= 0 || !CopyWindowDc(window, width, height, &bgra)) return pixels;
  // A window without a region shows all of its rectangle.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const bool shaped = GetWindowRgn(window, region) != ERROR;
  pixels.width = width;
  pixels.height = height;
  pixels.rgba.resize(bgra.size());
  // Outside the shape nothing is there: no colour either (the skin's key
  // colour lies there, which a person never sees).
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
      if (shaped && !PtInRegion(region, x, y)) continue;
      pixels.rgba[i] = bgra[i + 2];
      pixels.rgba[i + 1] = bgra[i + 1];
      pixels.rgba[i + 2] = bgra[i];
      pixels.rgba[i + 3] = 255;
    }
  }
  DeleteObject(region);
  return pixels;
}

bool ReadClientPixel(HWND window, int x, int y, uint8_t rgb[3]) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return false;
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  if (colour == CLR_INVALID) return false;
  rgb[0] = GetRValue(colour);
  rgb[1] = GetGValue(colour);
  rgb[2] = GetBValue(colour);
  return true;
}

bool WriteWindowPicture(HWND window, const std::string& png_path) {
  const WindowPixels pixels = ReadWindowPixels(window);
  if (pixels.width == 0) return false;
  return WritePngFile(png_path, EncodePngRgba(pixels.width, pixels.height, pixels.rgba));
}
