// The main window of the Windows SNAPSRC.DS, in-process as a Windows host
// uses it: enabled through DS_Entry, its messages handed over with
// MSG_PROCESSEVENT, its buttons and cells clicked by their ids, against the
// Linux build's simcam serving twelve pictures (a clip first) on a loopback
// port, the host's side through the built DSM, and its drawing against the
// Linux window's pictures of the same states (main_window_test.sh).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/skin_region.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/test_host.h"
#include "windows/support/window_picture_win32.h"

namespace {

// Files and folders left in `dir`, for a failure's message.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& name : names) all += name + " ";
  return all;
}

// The source's main window: the dialog of this thread holding the download button.
BOOL CALLBACK FindMain(HWND window, LPARAM found) {
  if (IsWindowVisible(window) && GetDlgItem(window, ControlNumber(MainControlId::kDownloadButton)) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND SourceMainWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMain, reinterpret_cast<LPARAM>(&found));
  return found;
}

struct TooltipSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindTooltips(HWND window, LPARAM search_param) {
  auto* search = reinterpret_cast<TooltipSearch*>(search_param);
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (GetWindow(window, GW_OWNER) == search->owner && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0) search->found = window;
  return search->found == nullptr;
}

// The rule's rectangles of the skin the resources were made from, read
// straight from its file.
std::vector<RegionRect> SkinRuleRectangles() {
  std::vector<RegionRect> rects;
  const auto skin = static_cast<HBITMAP>(LoadImageA(nullptr, SNAPSRC_SOURCE_DIR "/source/resources/art/skin.bmp",
                                                    IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  DIBSECTION dib{};
  if (skin == nullptr || GetObjectA(skin, sizeof dib, &dib) != sizeof dib) {
    ADD_FAILURE() << "cannot read skin.bmp";
    return rects;
  }
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, skin);
  RGBQUAD table[256] = {};
  const UINT colours = GetDIBColorTable(dc, 0, 256, table);
  SelectObject(dc, previous);
  DeleteDC(dc);
  // Top row first, whichever way the file stores them.
  const int width = dib.dsBm.bmWidth;
  const int height = dib.dsBm.bmHeight;
  const std::size_t stride = static_cast<std::size_t>(dib.dsBm.bmWidthBytes);
  const auto* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
  std::vector<uint8_t> rows(stride * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int from = dib.dsBmih.biHeight > 0 ? height - 1 - y : y;
    std::copy_n(bits + stride * static_cast<std::size_t>(from), stride, rows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)));
  }
  std::vector<uint32_t> palette(colours);
  for (UINT i = 0; i < colours; ++i) std::memcpy(&palette[i], &table[i], sizeof palette[i]);
  SkinPixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.bits_per_pixel = dib.dsBm.bmBitsPixel;
  pixels.rows = rows.data();
  pixels.stride = stride;
  pixels.colour_table = palette.data();
  pixels.colour_count = palette.size();
  EXPECT_TRUE(BuildSkinRectangles(pixels, &rects));
  DeleteObject(skin);
  return rects;
}

// The window's region as one-pixel-high runs, row by row, left to right:
// the system keeps a region in bands of its own making.
std::vector<RegionRect> WindowRegionRuns(HWND window) {
  std::vector<RegionRect> runs;
  const HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(window, region) == ERROR) {
    DeleteObject(region);
    return runs;
  }
  std::vector<uint8_t> data(GetRegionData(region, 0, nullptr));
  GetRegionData(region, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
  DeleteObject(region);
  const auto* header = reinterpret_cast<const RGNDATAHEADER*>(data.data());
  const auto* rect = reinterpret_cast<const RECT*>(data.data() + header->dwSize);
  for (DWORD i = 0; i < header->nCount; ++i, ++rect) {
    for (LONG y = rect->top; y < rect->bottom; ++y) runs.push_back({rect->left, y, rect->right, y + 1});
  }
  std::sort(runs.begin(), runs.end(), [](const RegionRect& a, const RegionRect& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  // Touching pieces of one run, however the bands were cut.
  std::vector<RegionRect> merged;
  for (const RegionRect& r : runs) {
    if (!merged.empty() && merged.back().top == r.top && merged.back().right == r.left) {
      merged.back().right = r.right;
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

// The Linux window's picture of a state, as main_window_test.sh left it: the
// bounding box of the window's shape.
Picture LinuxPicture(const std::string& name, int width, int height) {
  Picture picture{width, height, {}};
  const char* folder = std::getenv("SNAPSRC_LINUX_PICTURES");
  if (folder == nullptr) return picture;
  const std::string path = std::string(folder) + "/" + name + ".bgra";
  const HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return picture;
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  DWORD read = 0;
  ReadFile(in, picture.pixels.data(), static_cast<DWORD>(picture.pixels.size() * 4), &read, nullptr);
  CloseHandle(in);
  if (read != picture.pixels.size() * 4) picture.pixels.clear();
  return picture;
}

// Where the two windows may differ: the labels' text is each system's font.
bool InLabel(int x, int y) {
  for (const DialogControl& c : kMainWindowControls) {
    if (c.kind == ControlKind::kLabel && x >= c.rect.left && x < c.rect.left + c.rect.width && y >= c.rect.top &&
        y < c.rect.top + c.rect.height) {
      return true;
    }
  }
  return false;
}

struct Difference {
  int compared = 0;
  int off = 0;       // pixels with a channel more than the tolerance apart
  int largest = 0;   // largest channel difference
};

// Inside the window's shape (opaque in the Linux picture, whose origin is the
// shape's top-left corner `box`) and outside the labels.
Difference Compare(const Picture& windows, const Picture& linux_picture, POINT box, int tolerance) {
  Difference d;
  for (int y = 0; y < linux_picture.height; ++y) {
    for (int x = 0; x < linux_picture.width; ++x) {
      const uint32_t l = linux_picture.pixels[static_cast<std::size_t>(y) * linux_picture.width + x];
      const int wx = x + box.x;
      const int wy = y + box.y;
      if ((l >> 24) != 0xFF || InLabel(wx, wy) || wx >= windows.width || wy >= windows.height) continue;
      const uint32_t w = windows.pixels[static_cast<std::size_t>(wy) * windows.width + wx];
      int worst = 0;
      for (int shift : {0, 8, 16}) {
        worst = std::max(worst, std::abs(static_cast<int>(l >> shift & 0xFF) - static_cast<int>(w >> shift & 0xFF)));
      }
      ++d.compared;
      d.largest = std::max(d.largest, worst);
      if (worst > tolerance) ++d.off;
    }
  }
  return d;
}

class Win32MainWindow;
// The test that runs, for the timer callbacks a host runs inside the pump.
Win32MainWindow* current_test = nullptr;

class Win32MainWindow : public ::testing::Test {
 public:
  // What a host does from inside the download's pump, on a timer of the
  // source's window (the pump serves the source's windows only).
  static void CALLBACK CloseAndDisable(HWND window, UINT, UINT_PTR timer, DWORD) {
    KillTimer(window, timer);
    current_test->Click(MainControlId::kCloseButton);
    EXPECT_TRUE(current_test->Notified(MSG_CLOSEDSREQ));
    EXPECT_EQ(current_test->host_->Disable(), TWRC_SUCCESS);
    ++current_test->disables_;
  }
  static void CALLBACK DestroyTheOwner(HWND window, UINT, UINT_PTR timer, DWORD) {
    KillTimer(window, timer);
    DestroyWindow(GetWindow(window, GW_OWNER));
  }
  static void CALLBACK DisableAndEnableAgain(HWND window, UINT, UINT_PTR timer, DWORD) {
    KillTimer(window, timer);
    EXPECT_EQ(current_test->host_->Disable(), TWRC_SUCCESS);
    current_test->Enable();
  }

 protected:
  void SetUp() override {
    current_test = this;
    const char* camera = std::getenv("SNAPSRC_DEVICES");
    if (camera == nullptr || *camera == '\0') GTEST_SKIP() << "no camera: run through with_simcam.sh";
    host_ = std::make_unique<TestHost>();  // its own folder outside the source's
    tmp_ = dir_.File("tmp");
    ASSERT_TRUE(CreateDirectoryA(tmp_.c_str(), nullptr));
    // The picture store goes into the user's temporary folder.
    env_.Set("TMP", tmp_);
    env_.Set("TEMP", tmp_);
    env_.Set("SNAPSRC_REGISTRY", dir_.File("none.reg"));
    ASSERT_EQ(host_->Open(), TWRC_SUCCESS);
  }

  void TearDown() override {
    host_.reset();
    Pump();
    current_test = nullptr;
  }

  void Enable(HWND parent = nullptr) {
    ASSERT_EQ(host_->Enable(true, parent), TWRC_SUCCESS);
    window_ = SourceMainWindow();
    ASSERT_NE(window_, nullptr);
  }

  // The host's message loop: every message is offered to the source first.
  // Returns how many the source took.
  int Pump() {
    int taken = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TW_EVENT event{&message, MSG_NULL};
      if (host_ != nullptr && host_->Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_DSEVENT) {
        ++taken;
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return taken;
  }

  HWND Control(int id) { return GetDlgItem(window_, id); }
  HWND Control(MainControlId id) { return Control(ControlNumber(id)); }
  bool Enabled(int id) { return Control(id) != nullptr && IsWindowEnabled(Control(id)); }
  bool Enabled(MainControlId id) { return Enabled(ControlNumber(id)); }
  std::string Text(MainControlId id) {
    char text[64] = {};
    GetDlgItemTextA(window_, ControlNumber(id), text, sizeof text);
    return text;
  }

  // A click as the control reports it; nothing for a disabled control, as
  // for a person.
  void Click(int id) {
    const HWND control = Control(id);
    ASSERT_NE(control, nullptr) << id;
    if (!IsWindowEnabled(control)) return;
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(control));
  }
  void Click(MainControlId id) { Click(ControlNumber(id)); }

  bool Notified(TW_UINT16 msg) {
    const auto& n = TestHost::Notifications();
    return std::find(n.begin(), n.end(), msg) != n.end();
  }

  // One native transfer and its end; the pending count after it.
  int TransferOne() {
    TW_HANDLE image = nullptr;
    EXPECT_EQ(host_->Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
    EXPECT_NE(image, nullptr);
    if (image != nullptr) GlobalFree(image);
    TW_PENDINGXFERS pending{};
    EXPECT_EQ(host_->Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    return pending.Count;
  }

  // The tip the tooltip window would show for control `id`.
  std::wstring Tip(int id) {
    NMTTDISPINFOW request{};
    request.hdr.hwndFrom = FindWindowTooltips();
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(Control(id));
    request.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(window_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    return request.lpszText != nullptr ? request.lpszText : L"";
  }
  std::wstring Tip(MainControlId id) { return Tip(ControlNumber(id)); }

  HWND FindWindowTooltips() {
    TooltipSearch search{window_, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindTooltips, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  TempDir dir_;
  ScopedEnvironment env_;
  std::string tmp_;
  std::unique_ptr<TestHost> host_;
  HWND window_ = nullptr;
  int disables_ = 0;
};

TEST_F(Win32MainWindow, DownloadPagesSelectionAndATransferOfTwo) {
  Enable();
  EXPECT_EQ(Text(MainControlId::kPageCounter), "00/00");
  EXPECT_FALSE(Enabled(MainControlId::kTransferButton));
  EXPECT_EQ(Listing(tmp_).size(), 1u) << "the picture store";

  Click(MainControlId::kDownloadButton);
  EXPECT_EQ(Text(MainControlId::kPageCounter), "01/02");
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "12/12");
  for (int id : {120, 121, 122, 123, 124, 125, 126, 127, 110, 118}) EXPECT_TRUE(Enabled(id)) << id;

  Click(MainControlId::kNextPageButton);
  EXPECT_EQ(Text(MainControlId::kPageCounter), "02/02");
  EXPECT_TRUE(Enabled(112));
  EXPECT_FALSE(Enabled(113));  // items 9..11 only

  Click(MainControlId::kSelectAllButton);
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "00/12");
  EXPECT_FALSE(Enabled(MainControlId::kTransferButton));
  EXPECT_FALSE(Enabled(MainControlId::kSaveButton));

  Click(110);
  Click(112);
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "02/12");
  ASSERT_TRUE(Enabled(MainControlId::kTransferButton));

  TestHost::Notifications().clear();
  Click(MainControlId::kTransferButton);
  EXPECT_TRUE(Notified(MSG_XFERREADY));
  EXPECT_FALSE(Enabled(MainControlId::kTransferButton));
  EXPECT_FALSE(Enabled(MainControlId::kSaveButton));
  EXPECT_EQ(TransferOne(), 1);
  EXPECT_FALSE(Notified(MSG_CLOSEDSREQ));
  EXPECT_EQ(TransferOne(), 0);
  EXPECT_TRUE(Notified(MSG_CLOSEDSREQ));
  // Asking to close is all the window does: it stays until the host disables.
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
  Pump();
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_TRUE(Listing(tmp_).empty()) << Joined(Listing(tmp_));
}

TEST_F(Win32MainWindow, ATransferOfOnlyAClipAsksToCloseAtOnce) {
  Enable();
  Click(MainControlId::kDownloadButton);
  Click(MainControlId::kSelectAllButton);
  Click(110);  // the clip
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "01/12");
  TestHost::Notifications().clear();
  Click(MainControlId::kTransferButton);
  EXPECT_EQ(TestHost::Notifications(), (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));
}

// The parent's class is compared without regard to case; the download is
// posted, so it starts once the host's loop hands the source its messages.
TEST_F(Win32MainWindow, LauncherModeDownloadsByItselfAndNeverOffersTheTransfer) {
  WNDCLASSA launcher_class{};
  launcher_class.lpfnWndProc = DefWindowProcA;
  launcher_class.hInstance = GetModuleHandleA(nullptr);
  launcher_class.lpszClassName = "SnapGrabWndClass";
  RegisterClassA(&launcher_class);
  const HWND launcher = CreateWindowExA(0, "SnapGrabWndClass", "launcher", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(launcher, nullptr);
  Enable(launcher);
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "00/00");
  EXPECT_GT(Pump(), 0);
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "12/12");
  EXPECT_FALSE(Enabled(MainControlId::kTransferButton));
  EXPECT_TRUE(Enabled(MainControlId::kSaveButton));
  Click(MainControlId::kSelectAllButton);
  Click(111);
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "01/12");
  EXPECT_FALSE(Enabled(MainControlId::kTransferButton));
  EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
  Pump();
  DestroyWindow(launcher);
}

// The source takes its own windows' messages and leaves the host's alone;
// Escape, the close button and a close request all only ask the host to close.
TEST_F(Win32MainWindow, EventsOfItsWindowsAreTheSourcesAndCloseRequestsGoToTheHost) {
  const HWND host_window = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                           GetModuleHandleA(nullptr), nullptr);
  Enable();
  auto offer = [&](HWND to, UINT message, WPARAM wparam) {
    MSG msg{to, message, wparam, 0, 0, {0, 0}};
    TW_EVENT event{&msg, 0x1234};
    const TW_UINT16 rc = host_->Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    if (rc == TWRC_DSEVENT) {
      EXPECT_EQ(event.TWMessage, MSG_NULL);
    }
    return rc;
  };
  EXPECT_EQ(offer(host_window, WM_NULL, 0), TWRC_NOTDSEVENT);
  EXPECT_EQ(offer(nullptr, WM_NULL, 0), TWRC_NOTDSEVENT);
  EXPECT_EQ(offer(window_, WM_NULL, 0), TWRC_DSEVENT);
  EXPECT_EQ(offer(Control(MainControlId::kDownloadButton), WM_NULL, 0), TWRC_DSEVENT);

  auto requests = [] {
    const auto& n = TestHost::Notifications();
    return static_cast<int>(std::count(n.begin(), n.end(), MSG_CLOSEDSREQ));
  };
  TestHost::Notifications().clear();
  EXPECT_EQ(offer(Control(MainControlId::kCloseButton), WM_KEYDOWN, VK_ESCAPE), TWRC_DSEVENT);
  EXPECT_EQ(requests(), 1);
  Click(MainControlId::kCloseButton);
  EXPECT_EQ(requests(), 2);
  SendMessageA(window_, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(requests(), 3);
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(SourceMainWindow(), window_);
  DestroyWindow(host_window);
}

// The viewer and the tooltips are pop-ups the main window owns, not its
// children: their messages are the host's to translate and dispatch (its
// accelerators and filters see them), and both work through that dispatch.
TEST_F(Win32MainWindow, MessagesOfThePopUpsItOwnsAreTheHostsToDispatch) {
  Enable();
  Click(MainControlId::kDownloadButton);
  const HWND viewer = FindWindowA("IMGVIEWWNDCLASS", nullptr);
  const HWND tooltips = FindWindowTooltips();
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(tooltips, nullptr);
  auto offer = [&](HWND to, UINT message, WPARAM wparam) {
    MSG msg{to, message, wparam, 0, 0, {0, 0}};
    TW_EVENT event{&msg, MSG_NULL};
    return host_->Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
  };
  struct Case {
    const char* what;
    HWND to;
    UINT message;
    WPARAM wparam;
  };
  const Case cases[] = {
      {"nothing to the viewer", viewer, WM_NULL, 0},
      {"a click on the viewer", viewer, WM_LBUTTONUP, 0},
      {"nothing to the tooltips", tooltips, WM_NULL, 0},
      {"the tooltips' timer", tooltips, WM_TIMER, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(offer(c.to, c.message, c.wparam), TWRC_NOTDSEVENT);
    MSG msg{c.to, c.message, c.wparam, 0, 0, {0, 0}};
    EXPECT_EQ(IsDialogMessageA(window_, &msg), FALSE) << "the dialog manager's answer is the source's";
  }
  EXPECT_EQ(offer(window_, WM_NULL, 0), TWRC_DSEVENT);

  // The viewer opens, zooms and closes with the host dispatching.
  PostMessageA(Control(111), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  Pump();
  ASSERT_TRUE(IsWindowVisible(viewer));
  char title[64] = {};
  PostMessageA(viewer, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Pump();
  GetWindowTextA(viewer, title, sizeof title);
  EXPECT_STREQ(title, "Image Quick Viewer [75%]");
  PostMessageA(viewer, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindowVisible(viewer));
  // The tooltips take what the host dispatches to them.
  const LRESULT width = SendMessageW(tooltips, TTM_GETMAXTIPWIDTH, 0, 0);
  PostMessageW(tooltips, TTM_SETMAXTIPWIDTH, 0, 321);
  Pump();
  EXPECT_EQ(SendMessageW(tooltips, TTM_GETMAXTIPWIDTH, 0, 0), 321);
  SendMessageW(tooltips, TTM_SETMAXTIPWIDTH, 0, width);
  EXPECT_EQ(Tip(111), L"Photo-1\r\n320x240 24bits");
}

// The region is the rule's rectangles of the skin, pixel for pixel.
TEST_F(Win32MainWindow, TheWindowIsCutToTheSkinsShape) {
  Enable();
  const std::vector<RegionRect> expected = SkinRuleRectangles();
  ASSERT_GT(expected.size(), 349u);
  EXPECT_EQ(WindowRegionRuns(window_), expected);
  RECT size;
  GetWindowRect(window_, &size);
  EXPECT_EQ(size.right - size.left, 471);
  EXPECT_EQ(size.bottom - size.top, 349);
}

// The user closes the window while the download pumps its messages, and the
// host disables the source at once, from inside that pump: the download
// stops at its next picture, and the window, the store and the table go only
// once the command has unwound.
TEST_F(Win32MainWindow, DisabledWhileTheDownloadPumps) {
  Enable();
  const HWND old_window = window_;
  SetTimer(window_, 1, 0, CloseAndDisable);
  Click(MainControlId::kDownloadButton);
  EXPECT_EQ(disables_, 1);
  Pump();
  EXPECT_FALSE(IsWindow(old_window));
  EXPECT_TRUE(Listing(tmp_).empty()) << Joined(Listing(tmp_));
  // The source is back in state 4 and shows a new window.
  Enable();
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "00/00");
}

// The host lets the source go and enables it again, all inside the pump: the
// old window's late release leaves the new window's store and library alone.
TEST_F(Win32MainWindow, EnabledAgainWhileTheOldWindowUnwinds) {
  Enable();
  const HWND old_window = window_;
  SetTimer(window_, 1, 0, DisableAndEnableAgain);
  SendMessageA(old_window, WM_COMMAND, MAKEWPARAM(ControlNumber(MainControlId::kDownloadButton), 0), 0);
  Pump();
  ASSERT_NE(window_, old_window);
  EXPECT_FALSE(IsWindow(old_window));
  EXPECT_EQ(SourceMainWindow(), window_);
  EXPECT_EQ(Listing(tmp_).size(), 1u) << Joined(Listing(tmp_));
  Click(MainControlId::kDownloadButton);
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "12/12");
  EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
  Pump();
  EXPECT_TRUE(Listing(tmp_).empty()) << Joined(Listing(tmp_));
}

// Dragged by its surface, the window follows the pointer, also while the
// pointer is left of and above it; the release ends the drag.
TEST_F(Win32MainWindow, DraggedByItsSurface) {
  Enable();
  auto at = [&] {
    RECT r;
    GetWindowRect(window_, &r);
    return POINT{r.left, r.top};
  };
  auto pointer = [](int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
  const POINT start = at();
  SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, pointer(20, 30));
  SendMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, pointer(-15, 10));
  EXPECT_EQ(at().x, start.x - 35);
  EXPECT_EQ(at().y, start.y - 20);
  SendMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, pointer(20, 30));  // the grabbed point, now under the pointer
  EXPECT_EQ(at().x, start.x - 35);
  SendMessageA(window_, WM_LBUTTONUP, 0, pointer(20, 30));
  SendMessageA(window_, WM_MOUSEMOVE, 0, pointer(90, 90));
  EXPECT_EQ(at().x, start.x - 35);
  EXPECT_EQ(at().y, start.y - 20);
}

// The host's own window goes while the download pumps, taking the source's
// window along: the download stops, the store goes once it has unwound, and
// the host can still disable the source and enable it again.
TEST_F(Win32MainWindow, TheOwnerGoesWhileTheDownloadPumps) {
  const HWND owner = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
  Enable(owner);
  const HWND old_window = window_;
  SetTimer(window_, 1, 0, DestroyTheOwner);
  Click(MainControlId::kDownloadButton);
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(old_window));
  EXPECT_TRUE(Listing(tmp_).empty()) << Joined(Listing(tmp_));
  EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
  Enable();
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "00/00");
}

// A right click on a cell shows its picture in the quick viewer.
TEST_F(Win32MainWindow, ARightClickOnACellShowsItsPicture) {
  Enable();
  Click(MainControlId::kDownloadButton);
  const HWND viewer = FindWindowA("IMGVIEWWNDCLASS", nullptr);
  ASSERT_NE(viewer, nullptr);
  EXPECT_FALSE(IsWindowVisible(viewer));
  SendMessageA(Control(111), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  Pump();
  EXPECT_TRUE(IsWindowVisible(viewer));
}

// The window draws what the Linux window draws, fonts aside: at rest, and
// browsing with three pictures left out and the pointer on the transfer
// button. Pictures of both land in art-preview/.
TEST_F(Win32MainWindow, DrawsWhatTheLinuxWindowDraws) {
  Enable();
  struct State {
    const char* name;
    Picture picture;
  };
  std::vector<State> states;
  states.push_back({"window-fresh-en", PrintClient(window_)});
  Click(MainControlId::kDownloadButton);
  for (int cell : {112, 114, 116}) Click(cell);
  SendMessageA(Control(MainControlId::kTransferButton), WM_MOUSEHOVER, 0, 0);
  Pump();
  states.push_back({"window-browsing-en", PrintClient(window_)});
  const HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window_, region), ERROR);
  RECT box;
  GetRgnBox(region, &box);
  for (const State& state : states) {
    // For people, the window as it shows on a white page: what lies outside
    // its shape (the skin's key colour) is not seen.
    Picture shown = state.picture;
    int key = 0;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        uint32_t& pixel = shown.pixels[static_cast<std::size_t>(y) * shown.width + x];
        if (!PtInRegion(region, x, y)) pixel = 0xFFFFFFFFu;
        key += (pixel & 0xFFFFFFu) == 0xFF0000u;
      }
    }
    EXPECT_EQ(key, 0) << state.name << ": the key colour shows inside the shape";
    WriteBmp(shown, std::string(SNAPSRC_ART_PREVIEW "/main-") + state.name + "-win32.bmp");
    const Picture linux_picture = LinuxPicture(state.name, box.right - box.left, box.bottom - box.top);
    ASSERT_FALSE(linux_picture.pixels.empty()) << state.name << ": no Linux picture";
    const Difference d = Compare(state.picture, linux_picture, {box.left, box.top}, 8);
    std::printf("%s: %d of %d pixels more than 8 apart, largest difference %d\n", state.name, d.off, d.compared,
                d.largest);
    EXPECT_GT(d.compared, 100000) << state.name;
    EXPECT_LE(d.off, d.compared / 1000) << state.name << ": " << d.off << " of " << d.compared
                                        << " pixels differ, by up to " << d.largest;
  }
  DeleteObject(region);
}

TEST_F(Win32MainWindow, TooltipsNameTheButtonsAndDescribeThePictures) {
  Enable();
  EXPECT_EQ(Tip(MainControlId::kDownloadButton), L"Download photos");
  EXPECT_EQ(Tip(MainControlId::kSaveButton), L"Save photos");
  EXPECT_EQ(Tip(110), L"");  // an empty cell
  Click(MainControlId::kDownloadButton);
  EXPECT_EQ(Tip(110), L"AVI-1\r\n160x120 24bits");
  EXPECT_EQ(Tip(111), L"Photo-1\r\n320x240 24bits");
  EXPECT_EQ(Tip(112), L"Photo-2\r\n160x120 24bits");
  EXPECT_EQ(Tip(MainControlId::kPagesLabel), L"");
}

}  // namespace
