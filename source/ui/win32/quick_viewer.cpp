// The quick viewer as a Win32 window: draws what its ViewerCommands decide,
// with viewer_rules holding its zoom, sizes, title and zoomed rows.
#include "ui/win32/quick_viewer.h"

#include <memory>

#include "platform/memory.h"
#include "ui/rules/viewer_commands.h"
#include "ui/win32/resource_art.h"
#include "ui/win32/source_windows.h"
#include "ui/win32/window_host.h"
#include "ui/win32/window_placement.h"

namespace {

constexpr char kViewerClass[] = "IMGVIEWWNDCLASS";
constexpr char kViewerTitle[] = "Image Quick Viewer";
constexpr DWORD kViewerStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// What the viewer holds, with its window: the commands and the picture they
// hold.
class Viewer final : public WindowHost<Viewer>, private ViewerShell {
 public:
  Viewer() : commands_(*this) {}
  ViewerCommands& commands() { return commands_; }
  bool owned_by_window = false;  // from the moment the window was made

  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  // ViewerShell
  void ShowAtSize(ShownSize shown, const std::string& title) override {
    SetClientSize(hwnd_, shown.width, shown.height);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    BringWindowToTop(hwnd_);
    SetForegroundWindow(hwnd_);
    SetWindowTextA(hwnd_, title.c_str());
  }
  void Redraw() override { InvalidateRect(hwnd_, nullptr, FALSE); }
  void Hide() override { ShowWindow(hwnd_, SW_HIDE); }

  ViewerCommands commands_;
};

// Only the viewer's own windows lead to a Viewer: anything else passed in is
// left alone.
Viewer* ViewerOf(HWND window) { return Viewer::HostOf(window); }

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
      commands_.Close();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      commands_.Click(message == WM_LBUTTONDOWN);
      break;
    case WM_NCDESTROY:
      // Also when it goes with its owner before the release.
      RemoveSourceWindow(window);
      // The window owns its state to its last message; the commands free
      // the picture.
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
