// What the quick viewer decides without drawing: the zoom steps, the size a
// picture is shown at, the title, and the zoomed rows a paint draws. The
// window is a thin shell over these. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kZoomPercent[] = {25, 50, 75, 100, 125, 150, 175, 200};
constexpr int kZoomSteps = static_cast<int>(sizeof kZoomPercent / sizeof kZoomPercent[0]);
// 100 %: where every new viewer starts and where closing puts it back.
constexpr int kZoomStepActual = 3;
static_assert(kZoomPercent[kZoomStepActual] == 100);

struct ViewerZoom {
  int step = kZoomStepActual;
};

// One step smaller (left click) or larger (right click). False, with the
// step unchanged, at the end of the table: the caller beeps.
bool ZoomOut(ViewerZoom& zoom);
bool ZoomIn(ViewerZoom& zoom);

// A click on the viewer: the left button zooms out, the right one in. At the
// end of the table it beeps and nothing changes; true when the step changed
// and the picture is shown again.
bool ZoomByClick(ViewerZoom& zoom, bool left_button);

// True when item `item` (a right-clicked cell's page_start + cell) is in the
// table: the viewer drops what it shows and shows that item instead.
bool ViewableItem(int item);

// What the viewer shows for a viewable item: decoded at its own size, a photo
// enlarged as the camera's settings ask (clips are shown as they were taken).
// A packed bitmap block the caller frees; null when it cannot be decoded.
void* ViewerPicture(int item);

// Closing the viewer forgets the user's zoom.
void ResetZoom(ViewerZoom& zoom);

// The percentage of a step; steps outside the table count as 100 %.
int ZoomPercent(int step);

struct ShownSize {
  int width;
  int height;
};

// width x height at the step's percentage, truncated; 0 x 0 for sizes that
// are not positive or whose zoomed size does not fit an int.
ShownSize ZoomedSize(int width, int height, int step);

// "Image Quick Viewer [75%]": the same in every language.
std::string ViewerTitle(int step);

// A picture as the screen takes it: rows top first, blue-green-red, each row
// padded to a multiple of four bytes.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
  std::vector<uint8_t> rows;
};

// The packed bitmap (bottom-up rows of 3 x width bytes after its 40-byte
// header) at the step's size: its own pixels at 100 %, otherwise made afresh
// with ScalePixels. `block_size` is what the bitmap's block holds; a bitmap
// whose header promises more than that, or an empty size, gives an empty
// picture.
ScreenPicture ZoomedPicture(const void* bitmap, std::size_t block_size, int step);
