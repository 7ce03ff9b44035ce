// Pictures of a window as a person sees it, for the demo: its pixels read
// from the window's own device context, cut by its region.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // top row first; alpha 0 outside the window's region
};

// Empty for a window that cannot be read.
WindowPixels ReadWindowPixels(HWND window);

// The colour at (x, y) of the window's client area, as red, green, blue.
bool ReadClientPixel(HWND window, int x, int y, uint8_t rgb[3]);

// False when the window cannot be read or the file cannot be written.
bool WriteWindowPicture(HWND window, const std::string& png_path);
