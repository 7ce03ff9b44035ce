/*
 * Reads the skin bitmap's pixels and colour table into a top-down buffer and hands them to
 * BuildSkinRectangles. MakeSkinRegion then turns those rectangles into a GDI region. DrawBitmapAt
 * copies a whole bitmap with one blit through a temporary memory DC.
 */
#include "ui/win32/skin.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>


bool SkinBitmapRectangles(HBITMAP skin, std::vector<RegionRect>* rects) {
  rects->clear();
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  // An information context on the display is enough for GetDIBits to describe and convert the
  // bitmap.
  const HDC screen = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  if (screen == nullptr) return false;
  // First the bitmap's own format, then every row in it, top row first.
  bool read = GetDIBits(screen, skin, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != 0;
  const int width = info.header.biWidth;
  const int height = std::abs(info.header.biHeight);
  const int bits = info.header.biBitCount;
  std::vector<std::uint8_t> pixels;
  // Rows are padded to 32 bits: a width of 101 at 8 bits gives (808 + 31) / 32 * 4 = 104 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
  if (read && width > 0 && height > 0) {
    pixels.resize(stride * static_cast<std::size_t>(height));
    // A negative height asks for top-down rows, so the buffer's first row is the image's top.
    info.header.biHeight = -height;
    info.header.biCompression = BI_RGB;
    // Succeeds only when every row was copied.
    read = GetDIBits(screen, skin, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
                     DIB_RGB_COLORS) == height;
  }
  // Released before the checks, so every path frees it.
  DeleteDC(screen);
  if (!read || pixels.empty()) return false;
  std::uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = info.colours[i];
    // Packed with blue in the low byte, then green, red and the reserved byte at the top.
    colours[i] = static_cast<std::uint32_t>(q.rgbBlue) | static_cast<std::uint32_t>(q.rgbGreen) << 8 |
                 static_cast<std::uint32_t>(q.rgbRed) << 16 | static_cast<std::uint32_t>(q.rgbReserved) << 24;
  }
  SkinPixels view;
  view.width = width;
  view.height = height;
  view.bits_per_pixel = bits;
  view.rows = pixels.data();
  view.stride = stride;
  // Only 8-bit pixels index the colour table; other depths pass no table.
  if (bits == 8) {
    view.colour_table = colours;
    // A count of 0 means the full 256 entries; larger counts are capped at the array's size.
    view.colour_count = info.header.biClrUsed != 0 ? std::min<DWORD>(info.header.biClrUsed, 256) : 256;
  }
  return BuildSkinRectangles(view, rects);
}

HRGN MakeSkinRegion(const std::vector<RegionRect>& rects) {
  if (rects.empty()) return nullptr;
  std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = static_cast<DWORD>(rects.size());
  header->nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  // The bounds start at the first rectangle and grow to cover every one.
  header->rcBound = {rects[0].left, rects[0].top, rects[0].right, rects[0].bottom};
  auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
  for (const RegionRect& r : rects) {
    *out++ = {r.left, r.top, r.right, r.bottom};
    header->rcBound.left = std::min<LONG>(header->rcBound.left, r.left);
    header->rcBound.top = std::min<LONG>(header->rcBound.top, r.top);
    header->rcBound.right = std::max<LONG>(header->rcBound.right, r.right);
    header->rcBound.bottom = std::max<LONG>(header->rcBound.bottom, r.bottom);
  }
  // The size passed covers both the header and the rectangles.
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAP info{};
  // GetObjectA returns 0 for a handle it cannot read, and then nothing is drawn.
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) return;
  const HDC source = CreateCompatibleDC(dc);
  const HGDIOBJ previous = SelectObject(source, bitmap);
  BitBlt(dc, x, y, info.bmWidth, std::abs(info.bmHeight), source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
}
