// Pictures of the source's windows as they draw themselves, for pixel
// checks and for people to look at beside the Linux pictures. Under Wine,
// PrintWindow draws no child controls: each control prints itself and is put
// in its place.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A picture of the client area, 32-bit BGRA rows top first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// The client area as the window and its visible controls draw it when asked
// to print themselves.
Picture PrintClient(HWND window);

// Writes `picture` as a 24-bit BMP at `path`, making its folder when missing.
void WriteBmp(const Picture& picture, const std::string& path);
