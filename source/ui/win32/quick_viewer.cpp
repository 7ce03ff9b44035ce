// The quick viewer as a Win32 window: draws what its ViewerCommands decide,
// with viewer_rules holding its zoom, sizes, title and zoomed rows.
#include "ui/win32/quick_viewer.h"

#include <cstring>

#include "platform/memory.h"
#include "ui/rules/viewer_commands.h"
#include "ui/win32/resource_art.h"
#include "ui/win32/source_windows.h"
#include "ui/win32/window_placement.h"

namespace {

constexpr char kViewerClass[] = "IMGVIEWWNDCLASS";
constexpr char kViewerTitle[] = "Image Quick Viewer";
constexpr DWORD kViewerStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// What the viewer holds, with its window: the commands and the picture they
// hold.
class Viewer final : private ViewerShell {
 public:
  explicit Viewer(HWND window) : window_(window), commands_(*this) {}
  ViewerCommands& commands() { return commands_; }

 private:
  // ViewerShell
  void ShowAtSize(ShownSize shown, const std::string& title) override {
    SetClientSize(window_, shown.width, shown.height);
    ShowWindow(window_, SW_SHOWNORMAL);
    BringWindowToTop(window_);
    SetForegroundWindow(window_);
    SetWindowTextA(window_, title.c_str());
  }
  void Redraw() override { InvalidateRect(window_, nullptr, FALSE); }
  void Hide() override { ShowWindow(window_, SW_HIDE); }

  HWND window_;
  ViewerCommands commands_;
};

// Only windows of our own class carry a Viewer: anything else passed in is
// left alone.
Viewer* ViewerOf(HWND window) {
  char name[sizeof kViewerClass + 1];
  if (window == nullptr || GetClassNameA(window, name, sizeof name) == 0 || std::strcmp(name, kViewerClass) != 0) {
    return nullptr;
  }
  return reinterpret_cast<Viewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void Draw(HDC dc, Viewer& viewer) {
  const ScreenPicture picture = viewer.commands().Picture();
  if (picture.rows.empty()) return;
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

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Viewer* viewer = reinterpret_cast<Viewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      // The window owns its state from its first message to its last.
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Viewer(window)));
      break;
    case WM_CREATE:
      return 0;
    case WM_PAINT: {
      if (viewer == nullptr) break;
      PAINTSTRUCT paint;
      Draw(BeginPaint(window, &paint), *viewer);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // PrintWindow's pictures of the viewer.
      if (viewer == nullptr) break;
      Draw(reinterpret_cast<HDC>(wparam), *viewer);
      return 0;
    case WM_CLOSE:
      if (viewer != nullptr) {
        viewer->commands().Close();
      } else {
        ShowWindow(window, SW_HIDE);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (viewer != nullptr) viewer->commands().Click(message == WM_LBUTTONDOWN);
      break;
    case WM_NCDESTROY:
      // Also when it goes with its owner before the release.
      RemoveSourceWindow(window);
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      delete viewer;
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
  window_class.lpfnWndProc = ViewerProc;
  window_class.hInstance = SourceModule();
  window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kViewerClass;
  // A class left by an earlier window whose release never came is reused.
  if (RegisterClassExA(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  const HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kViewerClass, kViewerTitle, kViewerStyle, 0, 0, 300, 50,
                                      main_window, nullptr, SourceModule(), nullptr);
  if (window == nullptr) return nullptr;
  ShowWindow(window, SW_HIDE);
  AddSourceWindow(window);
  return window;
}

void ShowInViewer(HWND viewer, void* picture) {
  if (Viewer* v = ViewerOf(viewer)) {
    v->commands().Show(picture);
  } else if (picture != nullptr) {
    FreeBlock(picture);
  }
}

void ViewItemInViewer(HWND viewer, int item) {
  if (Viewer* v = ViewerOf(viewer)) v->commands().ViewItem(item);
}

void ReleaseQuickViewer(HWND viewer) {
  if (ViewerOf(viewer) != nullptr) DestroyWindow(viewer);  // WM_NCDESTROY frees the picture
  UnregisterClassA(kViewerClass, SourceModule());
}
