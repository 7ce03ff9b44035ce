// The quick viewer as a Win32 window: a thin shell over viewer_rules, which
// holds its zoom, sizes, title and zoomed rows.
#include "ui/win32/quick_viewer.h"

#include <memory>

#include "camera/packed_bitmap.h"
#include "platform/memory.h"
#include "ui/rules/viewer_rules.h"
#include "ui/win32/resource_art.h"
#include "ui/win32/source_windows.h"
#include "ui/win32/window_host.h"
#include "ui/win32/window_placement.h"

namespace {

constexpr char kViewerClass[] = "IMGVIEWWNDCLASS";
constexpr char kViewerTitle[] = "Image Quick Viewer";
constexpr DWORD kViewerStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// What the viewer holds, with its window.
struct Viewer final : WindowHost<Viewer> {
  void* image = nullptr;  // a packed bitmap block, owned
  ViewerZoom zoom;
  bool owned_by_window = false;  // from the moment the window was made

  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
};

// Only the viewer's own windows lead to a Viewer: anything else passed in is
// left alone.
Viewer* ViewerOf(HWND window) { return Viewer::HostOf(window); }

void DropImage(Viewer& viewer) {
  if (viewer.image != nullptr) FreeBlock(viewer.image);
  viewer.image = nullptr;
}

void Show(HWND window, Viewer& viewer, void* picture) {
  if (picture == nullptr) {
    DropImage(viewer);
    return;
  }
  const ShownSize shown = ZoomedSize(BitmapWidth(picture), BitmapHeight(picture), viewer.zoom.step);
  SetClientSize(window, shown.width, shown.height);
  ShowWindow(window, SW_SHOWNORMAL);
  BringWindowToTop(window);
  SetForegroundWindow(window);
  SetWindowTextA(window, ViewerTitle(viewer.zoom.step).c_str());
  if (picture != viewer.image) {
    DropImage(viewer);
    viewer.image = picture;
  }
  InvalidateRect(window, nullptr, FALSE);
}

void Draw(HDC dc, const Viewer& viewer) {
  if (viewer.image != nullptr) {
    // Made afresh at every paint, never kept: a picture lives in the viewer
    // once, at its own size. The block is a handle, read while locked.
    const BlockLock lock(viewer.image);
    const ScreenPicture picture =
        lock ? ZoomedPicture(lock.bytes(), BlockSize(viewer.image), viewer.zoom.step) : ScreenPicture{};
    if (!picture.rows.empty()) {
      BITMAPINFO info = {};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = picture.width;
      info.bmiHeader.biHeight = -picture.height;  // the rows come top first
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 24;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.width), static_cast<DWORD>(picture.height), 0, 0, 0,
                        static_cast<UINT>(picture.height), picture.rows.data(), &info, DIB_RGB_COLORS);
    }
  }
}

LRESULT Viewer::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND window = hwnd_;
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      Draw(BeginPaint(window, &paint), *this);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // PrintWindow's pictures of the viewer.
      Draw(reinterpret_cast<HDC>(wparam), *this);
      return 0;
    case WM_CLOSE:
      ResetZoom(zoom);
      ShowWindow(window, SW_HIDE);  // the picture stays
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // ZoomByClick beeps at the end of the table.
      if (ZoomByClick(zoom, message == WM_LBUTTONDOWN)) Show(window, *this, image);
      break;
    case WM_NCDESTROY:
      // Also when it goes with its owner before the release.
      RemoveSourceWindow(window);
      DropImage(*this);
      // The window owns its state to its last message.
      if (owned_by_window) delete this;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

HWND CreateQuickViewer(HWND main_window) {
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = Viewer::ClassProcedure();
  window_class.hInstance = SourceModule();
  window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kViewerClass;
  // A class left by an earlier window whose release never came is reused.
  if (RegisterClassExA(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  auto viewer = std::make_unique<Viewer>();
  const HWND window = viewer->CreateHostedWindow(WS_EX_TOOLWINDOW, kViewerClass, kViewerTitle, kViewerStyle,
                                                 RECT{0, 0, 300, 50}, main_window, SourceModule());
  if (window == nullptr) return nullptr;
  viewer.release()->owned_by_window = true;
  ShowWindow(window, SW_HIDE);
  AddSourceWindow(window);
  return window;
}

void ShowInViewer(HWND viewer, void* picture) {
  if (Viewer* v = ViewerOf(viewer)) {
    Show(viewer, *v, picture);
  } else if (picture != nullptr) {
    FreeBlock(picture);
  }
}

void ViewItemInViewer(HWND viewer, int item) {
  Viewer* v = ViewerOf(viewer);
  if (v == nullptr || !ViewableItem(item)) return;
  Show(viewer, *v, nullptr);
  if (void* picture = ViewerPicture(item)) Show(viewer, *v, picture);
}

void ReleaseQuickViewer(HWND viewer) {
  if (ViewerOf(viewer) != nullptr) DestroyWindow(viewer);  // WM_NCDESTROY frees the picture
  UnregisterClassA(kViewerClass, SourceModule());
}
