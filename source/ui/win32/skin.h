// The skin in GDI terms: the window's shape read from the skin bitmap's own
// pixels by the region rule, and the copies the main window paints with.
#pragma once

#include <windows.h>

#include <vector>

#include "resources/skin_region.h"

// The rectangles of the region rule, from the bitmap's pixels in its own
// format (an 8-bit skin with its colour table); false for a format without a
// rule or a bitmap that cannot be read.
bool SkinBitmapRectangles(HBITMAP skin, std::vector<RegionRect>* rects);
// The region of those rectangles, each its own; null for none.
HRGN MakeSkinRegion(const std::vector<RegionRect>& rects);

// The whole bitmap copied with its top-left corner at (x, y).
void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y);
