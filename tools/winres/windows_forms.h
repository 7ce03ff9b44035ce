// The files windres takes for the source's pictures, built from straight-alpha
// pixels: BMP for bitmaps, .cur for the cursor, .ico for the icon. Pure byte
// builders, no toolkit, so the artwork generator writes them and nothing
// Windows-specific runs during the cross build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as 0xAARRGGBB words, rows top-down, alpha not premultiplied.
struct ArgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A BMP file: 24 bits per pixel (alpha dropped) or 32 bits with the alpha
// byte kept as it is (BI_RGB, rows bottom-up, as LoadImage hands a DIB
// section back). Empty for an empty picture.
std::vector<uint8_t> BuildBmpFile(const ArgbPicture& picture, bool keep_alpha);

// A .cur file of one 32-bit image with its hot spot; the AND mask marks the
// fully transparent pixels, for displays that ignore alpha.
std::vector<uint8_t> BuildCursorFile(const ArgbPicture& picture, int hot_x, int hot_y);

// A .ico file holding every picture given, in that order (each at most 256
// pixels a side), 32 bits each with its AND mask.
std::vector<uint8_t> BuildIconFile(const std::vector<ArgbPicture>& pictures);

// Half the size in both directions, each pixel the mean of its four,
// weighted by alpha so transparent pixels lend no colour. Odd sides drop
// their last row or column.
ArgbPicture HalveArgbPicture(const ArgbPicture& picture);
