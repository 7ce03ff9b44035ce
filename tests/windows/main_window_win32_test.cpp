// The main window of the Windows SNAPSRC.DS where the Win32 shell has its
// own: which messages are the source's, its region, its drag, its owner going,
// its tooltips and its drawing against the Linux window's pictures of the
// same states (main_window_test.sh). The scenarios both shells share are in
// tests/ui/window_scenarios_test.cpp, built into this program too.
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
#include "support/sandbox.h"
#include "windows/support/window_picture_win32.h"
#include "windows/window_driver_win32.h"

namespace {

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

class Win32MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = std::make_unique<Win32WindowDriver>(sandbox_);
    if (!driver_->Missing().empty()) GTEST_SKIP() << driver_->Missing();
  }

  void TearDown() override { driver_.reset(); }

  void Enable(HWND parent = nullptr) { driver_->EnableWith(parent); }
  HWND window() { return driver_->window(); }
  TestHost& host() { return driver_->host(); }
  int Pump() { return driver_->Pump(); }
  HWND Control(MainControlId id) { return driver_->Control(id); }
  void Click(MainControlId id) { driver_->Click(id); }
  std::string Text(MainControlId id) { return driver_->Text(id); }

  // The tip the tooltip window would show for control `id`.
  std::wstring Tip(int id) {
    NMTTDISPINFOW request{};
    request.hdr.hwndFrom = FindWindowTooltips();
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(window(), id));
    request.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    return request.lpszText != nullptr ? request.lpszText : L"";
  }
  std::wstring Tip(MainControlId id) { return Tip(ControlNumber(id)); }

  HWND FindWindowTooltips() {
    TooltipSearch search{window(), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindTooltips, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  Sandbox sandbox_;
  std::unique_ptr<Win32WindowDriver> driver_;
};

// The source takes its own windows' messages and leaves the host's alone.
TEST_F(Win32MainWindow, EventsOfItsWindowsAreTheSources) {
  const HWND host_window = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                           GetModuleHandleA(nullptr), nullptr);
  Enable();
  auto offer = [&](HWND to, UINT message, WPARAM wparam) {
    MSG msg{to, message, wparam, 0, 0, {0, 0}};
    TW_EVENT event{&msg, 0x1234};
    const TW_UINT16 rc = host().Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    if (rc == TWRC_DSEVENT) {
      EXPECT_EQ(event.TWMessage, MSG_NULL);
    }
    return rc;
  };
  EXPECT_EQ(offer(host_window, WM_NULL, 0), TWRC_NOTDSEVENT);
  EXPECT_EQ(offer(nullptr, WM_NULL, 0), TWRC_NOTDSEVENT);
  EXPECT_EQ(offer(window(), WM_NULL, 0), TWRC_DSEVENT);
  EXPECT_EQ(offer(Control(MainControlId::kDownloadButton), WM_NULL, 0), TWRC_DSEVENT);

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
    return host().Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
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
    EXPECT_EQ(IsDialogMessageA(window(), &msg), FALSE) << "the dialog manager's answer is the source's";
  }
  EXPECT_EQ(offer(window(), WM_NULL, 0), TWRC_DSEVENT);

  // The viewer opens, zooms and closes with the host dispatching.
  PostMessageA(Control(CellControl(1)), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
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
  EXPECT_EQ(WindowRegionRuns(window()), expected);
  RECT size;
  GetWindowRect(window(), &size);
  EXPECT_EQ(size.right - size.left, 471);
  EXPECT_EQ(size.bottom - size.top, 349);
}

// Dragged by its surface, the window follows the pointer, also while the
// pointer is left of and above it; the release ends the drag.
TEST_F(Win32MainWindow, DraggedByItsSurface) {
  Enable();
  auto at = [&] {
    RECT r;
    GetWindowRect(window(), &r);
    return POINT{r.left, r.top};
  };
  auto pointer = [](int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
  const POINT start = at();
  SendMessageA(window(), WM_LBUTTONDOWN, MK_LBUTTON, pointer(20, 30));
  SendMessageA(window(), WM_MOUSEMOVE, MK_LBUTTON, pointer(-15, 10));
  EXPECT_EQ(at().x, start.x - 35);
  EXPECT_EQ(at().y, start.y - 20);
  SendMessageA(window(), WM_MOUSEMOVE, MK_LBUTTON, pointer(20, 30));  // the grabbed point, now under the pointer
  EXPECT_EQ(at().x, start.x - 35);
  SendMessageA(window(), WM_LBUTTONUP, 0, pointer(20, 30));
  SendMessageA(window(), WM_MOUSEMOVE, 0, pointer(90, 90));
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
  const HWND old_window = window();
  driver_->Later([owner] { DestroyWindow(owner); });
  Click(MainControlId::kDownloadButton);
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(old_window));
  EXPECT_TRUE(driver_->TemporaryFiles().empty());
  EXPECT_EQ(host().Disable(), TWRC_SUCCESS);
  Enable();
  EXPECT_EQ(Text(MainControlId::kSelectionCounter), "00/00");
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
  states.push_back({"window-fresh-en", PrintClient(window())});
  Click(MainControlId::kDownloadButton);
  for (int cell : {2, 4, 6}) Click(Cell(cell));
  SendMessageA(Control(MainControlId::kTransferButton), WM_MOUSEHOVER, 0, 0);
  Pump();
  states.push_back({"window-browsing-en", PrintClient(window())});
  const HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window(), region), ERROR);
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
