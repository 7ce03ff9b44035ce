// The skin in GDI terms: the art loaded from SNAPSRC.DS's resources, the
// window's shape read from the skin bitmap's own pixels by the region rule,
// and the copies the main window paints with.
#pragma once

#include <windows.h>

#include <vector>

#include "resources/skin_region.h"
#include "ui/rules/button_frame.h"

// Bitmap `id` of the module's resources as a DIB section; null when missing.
HBITMAP LoadArtBitmapFrom(HINSTANCE module, int id);
// The hand shown over tracked controls; the system's hand when the module has none.
HCURSOR LoadHandCursorResource(HINSTANCE module);

// The rectangles of the region rule, from the bitmap's pixels in its own
// format (an 8-bit skin with its colour table); false for a format without a
// rule or a bitmap that cannot be read.
bool SkinBitmapRectangles(HBITMAP skin, std::vector<RegionRect>* rects);
// The region of those rectangles, each its own; null for none.
HRGN MakeSkinRegion(const std::vector<RegionRect>& rects);

// Frame `look` of a four-frame button strip at the DC's origin, blended over
// what is there when the strip has alpha; a plain stand-in when it is missing.
void DrawStripFrame(HDC dc, HBITMAP strip, ButtonLook look, int width, int height);
// The whole bitmap copied with its top-left corner at (x, y).
void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y);
