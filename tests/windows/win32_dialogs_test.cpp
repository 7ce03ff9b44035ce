// The source's dialogs and viewer on Windows, driven by messages in a window
// station without a display: the save target from an unattended answer with
// Windows paths, files replaced in a Windows folder, the quick viewer's zoom
// and close, the progress dialog, the adjustment dialog, the pump that
// serves the source's windows only, the way a window holds its object, and
// the tooltips' relay.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "camera/decoding.h"
#include "camera/packed_bitmap.h"
#include "export/file_replace.h"
#include "export/save_target.h"
#include "platform/memory.h"
#include "platform/plain_files.h"
#include "platform/progress.h"
#include "platform/win32/message_box_win32.h"
#include "platform/win32/own_window.h"
#include "platform/save_dialog.h"
#include "platform/wait_cursor.h"
#include "resources/dialog_templates.h"
#include "resources/language_state.h"
#include "support/sandbox.h"
#include "support/scoped_ui_services.h"
#include "windows/support/window_picture_win32.h"
#include "ui/rules/save_command.h"
#include "ui/win32/adjustment_dialog.h"
#include "ui/win32/progress_dialog.h"
#include "ui/win32/quick_viewer.h"
#include "ui/win32/resource_art.h"
#include "ui/win32/save_dialog.h"
#include "ui/win32/source_windows.h"
#include "ui/win32/tooltips.h"
#include "ui/win32/wait_cursor.h"
#include "ui/win32/window_host.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::wstring WideText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

std::string WindowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

SIZE ClientSize(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

// A packed bitmap block as decoding hands it out: 24-bit, bottom-up rows.
void* PackedBitmap(int width, int height) {
  const std::size_t size = kBitmapHeaderSize + static_cast<std::size_t>(width) * height * 3;
  void* block = AllocBlock(size);
  BlockLock lock(block);
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = static_cast<DWORD>(size - kBitmapHeaderSize);
  std::memcpy(lock.bytes(), &header, sizeof header);
  return block;
}

// A plain top-level window of the host (or, registered, of the source) that
// counts the WM_APP messages it receives.
class CountingWindow {
 public:
  CountingWindow() {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = Proc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = "SNAPSRCTESTWNDCLASS";
    RegisterClassA(&window_class);  // once per process; later calls fail harmlessly
    window_ = CreateWindowExA(0, "SNAPSRCTESTWNDCLASS", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), this);
  }
  ~CountingWindow() {
    RemoveSourceWindow(window_);
    DestroyWindow(window_);
  }
  HWND window() const { return window_; }
  int received() const { return received_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_APP && self != nullptr) ++self->received_;
    return DefWindowProcA(window, message, wparam, lparam);
  }
  HWND window_ = nullptr;
  int received_ = 0;
};

// Takes everything still queued for this thread, so one test's leftovers do
// not reach the next.
void DrainQueue() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

TEST(Win32SaveDialog, UnattendedAnswersWithWindowsPathsChooseBaseTypeAndClipFolder) {
  Sandbox sandbox;  // its boxes in the sandbox's log
  ScopedEnvironment& environment = sandbox.env();
  const struct {
    std::string answer;
    std::string base;
    SaveType type;
    std::string first_photo;
    std::string first_clip;
  } cases[] = {
      {"C:\\Pics\\photo.jpg", "C:\\Pics\\photo", SaveType::kJpeg, "C:\\Pics\\photo001.jpg", "C:\\Pics\\video001.avi"},
      {"C:\\Pics\\holiday.jpg;bmp", "C:\\Pics\\holiday", SaveType::kBmp, "C:\\Pics\\holiday001.bmp",
       "C:\\Pics\\video001.avi"},
      {"C:\\my.trip;jpg", "C:\\my", SaveType::kJpeg, "C:\\my001.jpg", "C:\\video001.avi"},
      {"D:\\x\\y\\trip;bmp", "D:\\x\\y\\trip", SaveType::kBmp, "D:\\x\\y\\trip001.bmp", "D:\\x\\y\\video001.avi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    environment.Set("SNAPSRC_SAVE_AS", c.answer);
    ASSERT_TRUE(ChooseSaveTarget(nullptr));
    EXPECT_EQ(save_target.save_base, c.base);
    EXPECT_EQ(save_target.save_type, c.type);
    EXPECT_EQ(PhotoFileName(save_target, 1), c.first_photo);
    EXPECT_EQ(ClipFileName(save_target, 1), c.first_clip);
    EXPECT_EQ(save_dialog_state.filter_index, c.type == SaveType::kBmp ? kSaveFilterBmp : kSaveFilterJpeg);
  }
  environment.Set("SNAPSRC_SAVE_AS", "");
  EXPECT_FALSE(ChooseSaveTarget(nullptr)) << "no answer cancels";
  EXPECT_FALSE(FileExists(sandbox.File("boxes.log").c_str())) << "the save dialog is no message box";
  ResetSaveDialogState();
}

TEST(Win32SaveDialog, ReplacesAFileInAWindowsFolderOnlyWhenTheNewOneIsComplete) {
  TempDir dir;
  const std::string path = dir.path() + "\\photo001.jpg";
  WriteTextFile(path, "old");
  const std::string temporary = ReserveTemporaryFile(path);
  ASSERT_FALSE(temporary.empty());
  EXPECT_EQ(FolderOf(temporary), dir.path()) << temporary;
  EXPECT_EQ(ReadTextFile(path), "old");
  WriteTextFile(temporary, "new");
  int error = 0;
  ASSERT_TRUE(CommitTemporaryFile(temporary, path, &error)) << std::strerror(error);
  EXPECT_EQ(ReadTextFile(path), "new");
  EXPECT_FALSE(FileExists(temporary.c_str()));
}

TEST(Win32SaveDialog, OffersBothTypesInOrderTheLastChoiceAndThePhotoName) {
  for (const int remembered : {kSaveFilterJpeg, kSaveFilterBmp}) {
    save_dialog_state.filter_index = remembered;
    char path[kSaveDialogPathRoom];
    OPENFILENAMEA dialog;
    ConfigureSaveDialog(dialog, nullptr, path);
    constexpr char kList[] = "JPG File (*.jpg)\0*.jpg\0BMP File (*.bmp)\0*.bmp\0";  // + the final \0
    EXPECT_EQ(std::string(dialog.lpstrFilter, sizeof kList), std::string(kList, sizeof kList));
    EXPECT_EQ(dialog.nFilterIndex, static_cast<DWORD>(remembered));
    EXPECT_STREQ(dialog.lpstrFile, "photo");
    EXPECT_EQ(dialog.nMaxFile, kSaveDialogPathRoom);
    EXPECT_EQ(dialog.lpstrTitle, nullptr);
    EXPECT_EQ(dialog.lpstrInitialDir, nullptr);
    EXPECT_EQ(dialog.lpstrDefExt, nullptr);
    EXPECT_EQ(dialog.Flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY),
              static_cast<DWORD>(OFN_PATHMUSTEXIST | OFN_HIDEREADONLY));
  }
  ResetSaveDialogState();
}

TEST(Win32WaitCursor, NestedGuardsPutBackWhatWasThere) {
  const ScopedUiServices services({.wait_cursor = Win32WaitCursor()});
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(arrow);
  {
    BusyCursor outer;
    EXPECT_EQ(GetCursor(), wait);
    {
      BusyCursor inner;
      EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCursor(), wait) << "the outer guard still holds";
  }
  EXPECT_EQ(GetCursor(), arrow);
}

class Win32Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    viewer_ = CreateQuickViewer(main_.window());
    ASSERT_NE(viewer_, nullptr);
  }
  void TearDown() override {
    ReleaseQuickViewer(viewer_);
    DrainQueue();
  }
  int Beeps() const { return static_cast<int>(Lines(log_).size()); }

  Sandbox sandbox_;  // the beeps in the sandbox's log
  std::string log_ = sandbox_.File("boxes.log");
  CountingWindow main_;
  HWND viewer_ = nullptr;
};

TEST_F(Win32Viewer, IsAHiddenToolWindowOwnedByTheMainWindow) {
  char name[64] = {};
  GetClassNameA(viewer_, name, sizeof name);
  EXPECT_STREQ(name, "IMGVIEWWNDCLASS");
  EXPECT_EQ(GetWindow(viewer_, GW_OWNER), main_.window());
  EXPECT_FALSE(IsWindowVisible(viewer_));
  EXPECT_TRUE(GetWindowLongPtrA(viewer_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(GetWindowLongPtrA(viewer_, GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(GetWindowLongPtrA(viewer_, GWL_STYLE) & WS_SYSMENU);
  EXPECT_EQ(WindowText(viewer_), "Image Quick Viewer");
  EXPECT_TRUE(IsSourceWindow(viewer_));
}

TEST_F(Win32Viewer, ClicksZoomStepByStepAndBeepAtTheEnds) {
  ShowInViewer(viewer_, PackedBitmap(320, 240));
  EXPECT_TRUE(IsWindowVisible(viewer_));
  // One click after another, from 100 %.
  const struct {
    UINT button;
    LONG width, height;
    const char* title;
    int beeps;
  } clicks[] = {
      {WM_LBUTTONDOWN, 240, 180, "Image Quick Viewer [75%]", 0},
      {WM_LBUTTONDOWN, 160, 120, "Image Quick Viewer [50%]", 0},
      {WM_LBUTTONDOWN, 80, 60, "Image Quick Viewer [25%]", 0},
      {WM_LBUTTONDOWN, 80, 60, "Image Quick Viewer [25%]", 1},  // the smallest step
      {WM_RBUTTONDOWN, 160, 120, "Image Quick Viewer [50%]", 1},
      {WM_RBUTTONDOWN, 240, 180, "Image Quick Viewer [75%]", 1},
      {WM_RBUTTONDOWN, 320, 240, "Image Quick Viewer [100%]", 1},
      {WM_RBUTTONDOWN, 400, 300, "Image Quick Viewer [125%]", 1},
      {WM_RBUTTONDOWN, 480, 360, "Image Quick Viewer [150%]", 1},
      {WM_RBUTTONDOWN, 560, 420, "Image Quick Viewer [175%]", 1},
      {WM_RBUTTONDOWN, 640, 480, "Image Quick Viewer [200%]", 1},
      {WM_RBUTTONDOWN, 640, 480, "Image Quick Viewer [200%]", 2},  // the largest step
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.title);
    SendMessageA(viewer_, click.button, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(ClientSize(viewer_).cx, click.width);
    EXPECT_EQ(ClientSize(viewer_).cy, click.height);
    EXPECT_EQ(WindowText(viewer_), click.title);
    EXPECT_EQ(Beeps(), click.beeps);
  }
  // Without a close, the next picture keeps the step the user chose.
  ShowInViewer(viewer_, PackedBitmap(160, 120));
  EXPECT_EQ(ClientSize(viewer_).cx, 320);
  EXPECT_EQ(WindowText(viewer_), "Image Quick Viewer [200%]");
}

TEST_F(Win32Viewer, CloseHidesAndTheNextPictureShowsAtActualSize) {
  ShowInViewer(viewer_, PackedBitmap(320, 240));
  SendMessageA(viewer_, WM_LBUTTONDOWN, 0, 0);
  ASSERT_EQ(WindowText(viewer_), "Image Quick Viewer [75%]");
  SendMessageA(viewer_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(viewer_));
  EXPECT_TRUE(IsWindow(viewer_)) << "closing only hides";
  ShowInViewer(viewer_, PackedBitmap(352, 288));
  EXPECT_TRUE(IsWindowVisible(viewer_));
  EXPECT_EQ(ClientSize(viewer_).cx, 352);
  EXPECT_EQ(ClientSize(viewer_).cy, 288);
  EXPECT_EQ(WindowText(viewer_), "Image Quick Viewer [100%]");
  // Dropping the picture neither hides nor renames the window.
  ShowInViewer(viewer_, nullptr);
  EXPECT_TRUE(IsWindowVisible(viewer_));
  EXPECT_EQ(WindowText(viewer_), "Image Quick Viewer [100%]");
  // A paint with or without a picture draws nothing it should not.
  UpdateWindow(viewer_);
}

TEST_F(Win32Viewer, ReleaseUnregistersTheClassAndSurvivesAViewerGoneWithItsOwner) {
  ShowInViewer(viewer_, PackedBitmap(32, 24));
  ReleaseQuickViewer(viewer_);
  EXPECT_FALSE(IsWindow(viewer_));
  WNDCLASSA found;
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "IMGVIEWWNDCLASS", &found));
  // Made again (a second enable), then destroyed with its owner first.
  viewer_ = CreateQuickViewer(main_.window());
  ASSERT_NE(viewer_, nullptr);
  ShowInViewer(viewer_, PackedBitmap(32, 24));
  DestroyWindow(viewer_);
  EXPECT_FALSE(IsSourceWindow(viewer_));
  ShowInViewer(viewer_, PackedBitmap(32, 24));  // no viewer: the picture is freed, nothing shown
  ViewItemInViewer(viewer_, 0);
}

namespace {

// The title of the message box the calling thread shows next, read by a
// thread timer inside the box's own loop, which then presses its OK.
std::wstring shown_box_title;
BOOL CALLBACK ReadAndCloseABox(HWND window, LPARAM) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  shown_box_title = WideText(window);
  PostMessageA(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}
void CALLBACK ReadAndCloseTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), ReadAndCloseABox, 0);
  if (!shown_box_title.empty()) KillTimer(nullptr, timer);
}

}  // namespace

// "Digital Camera not found!" comes with no caption of its own: the box
// shows the system's default title, never an empty one.
TEST(Win32MessageBox, ABoxWithoutCaptionHasTheSystemsTitle) {
  DrainQueue();
  struct Case {
    const char* caption;
    std::wstring title;
  };
  const Case cases[] = {{"", L"Error"}, {"snapsrc", L"snapsrc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    shown_box_title.clear();
    SetTimer(nullptr, 0, 50, ReadAndCloseTheBox);
    Win32MessageBoxes boxes;
    EXPECT_EQ(boxes.Ask(nullptr, c.caption, "Digital Camera not found!", MessageButtons::Ok, MessageIcon::Warning),
              MessageAnswer::Ok);
    EXPECT_EQ(shown_box_title, c.title);
  }
  DrainQueue();
}

TEST(Win32Pump, DeliversEveryWindowsMessagesAndLeavesTheHostsLoopItsOwn) {
  const ScopedUiServices services({.progress = Win32Progress()});
  DrainQueue();
  CountingWindow source;
  CountingWindow host;
  EXPECT_FALSE(PumpMessages()) << "no source window yet";
  AddSourceWindow(source.window());
  const HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, host.window(), nullptr, nullptr, nullptr);
  EXPECT_TRUE(IsSourceWindow(source.window()));
  EXPECT_FALSE(IsSourceWindow(host.window()));
  EXPECT_FALSE(IsSourceWindow(child));

  PostMessageA(source.window(), WM_APP, 0, 0);
  PostMessageA(source.window(), WM_APP, 0, 0);
  PostMessageA(host.window(), WM_APP, 0, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 7, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 2, 8, 0);
  PostQuitMessage(3);
  EXPECT_TRUE(PumpMessages());
  EXPECT_EQ(source.received(), 2);
  EXPECT_EQ(host.received(), 1) << "the host's windows stay alive too";
  // What only the host's loop understands is still there, in order, the quit last.
  MSG left;
  ASSERT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(left.message, static_cast<UINT>(WM_APP + 1));
  EXPECT_EQ(left.wParam, 7u);
  ASSERT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(left.message, static_cast<UINT>(WM_APP + 2));
  ASSERT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(left.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(left.wParam, 3u);
  EXPECT_TRUE(PumpMessages()) << "an empty queue returns at once";
  DestroyWindow(child);
  DrainQueue();
}

namespace {

// The text a Windows control shows, in UTF-16, from the table's UTF-8.
std::wstring Wide(const char* utf8) {
  wchar_t text[256] = {};
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text, 256);
  return text;
}

// A modeless dialog from a template in memory that counts its cancels, as a
// dialog of the host or of the source.
class CountingDialog {
 public:
  CountingDialog() {
    alignas(4) static const WORD kTemplate[] = {
        // style DS_MODALFRAME | WS_POPUP, no extended style, no controls, at 0,0 40x20
        0x0080, 0x8000, 0, 0, 0, 0, 0, 40, 20, 0, 0, 0};
    dialog_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(kTemplate),
                                         nullptr, Proc, reinterpret_cast<LPARAM>(this));
  }
  ~CountingDialog() {
    RemoveSourceWindow(dialog_);
    DestroyWindow(dialog_);
  }
  HWND dialog() const { return dialog_; }
  int cancels() const { return cancels_; }

 private:
  static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    auto* self = reinterpret_cast<CountingDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL && self != nullptr) ++self->cancels_;
    return message == WM_INITDIALOG;
  }
  HWND dialog_ = nullptr;
  int cancels_ = 0;
};

}  // namespace

TEST(Win32Pump, KeysReachTheSourcesDialogsThroughTheDialogManager) {
  const ScopedUiServices services({.progress = Win32Progress()});
  DrainQueue();
  CountingDialog source;
  CountingDialog host;
  ASSERT_NE(source.dialog(), nullptr);
  AddSourceWindow(source.dialog());
  PostMessageA(source.dialog(), WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(host.dialog(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(PumpMessages());
  EXPECT_EQ(source.cancels(), 1) << "Escape became the dialog's cancel";
  EXPECT_EQ(host.cancels(), 0);
  DrainQueue();
}

class Win32ProgressDialog : public ::testing::Test {
 protected:
  void SetUp() override { ForgetWin32ProgressCount(); }
  void TearDown() override {
    CloseProgressDialog();
    ResetLanguageState();
    DrainQueue();
  }
  static std::string Counter() {
    char text[32] = {};
    GetDlgItemTextA(static_cast<HWND>(ProgressDialogWindow().native()), 102, text, sizeof text);
    return text;
  }
  static int BarPosition() {
    return static_cast<int>(SendDlgItemMessageA(static_cast<HWND>(ProgressDialogWindow().native()), 204, PBM_GETPOS, 0, 0));
  }
  static int BarMaximum() {
    return static_cast<int>(
        SendDlgItemMessageA(static_cast<HWND>(ProgressDialogWindow().native()), 204, PBM_GETRANGE, FALSE, 0));
  }
  const ScopedUiServices services_{{.progress = Win32Progress()}};
  CountingWindow main_;
};

TEST_F(Win32ProgressDialog, OpensOnTopInTheMiddleAndCountsEachPicture) {
  OpenProgressDialog(Win32WindowRef(main_.window()));
  const auto dialog = static_cast<HWND>(ProgressDialogWindow().native());
  ASSERT_NE(dialog, nullptr) << "template 104 from the module's resources";
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(IsSourceWindow(dialog));
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), main_.window());
  EXPECT_TRUE(GetWindowLongPtrA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT frame;
  GetWindowRect(dialog, &frame);
  EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
  EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);
  EXPECT_EQ(WideText(GetDlgItem(dialog, 101)), L"Please wait...");

  ProgressBegin(5);
  EXPECT_EQ(Counter(), "0/5") << "until the host fetches the first picture";
  EXPECT_EQ(BarMaximum(), 5);
  EXPECT_EQ(BarPosition(), 0);
  for (int step = 1; step <= 6; ++step) ProgressStep();
  EXPECT_EQ(Counter(), "6/5") << "counted as it came";
  EXPECT_EQ(BarPosition(), 5) << "a full bar, never wrapped round";

  // A second opening replaces the first: there is only ever one.
  OpenProgressDialog(Win32WindowRef(main_.window()));
  const auto second = static_cast<HWND>(ProgressDialogWindow().native());
  EXPECT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsSourceWindow(dialog));
  // Escape and Enter end nothing: the opener owns the dialog's life.
  PostMessageA(second, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(second, WM_KEYDOWN, VK_RETURN, 0);
  PumpMessages();
  EXPECT_TRUE(IsWindow(second));
  CloseProgressDialog();
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(ProgressDialogWindow(), nullptr);
  ProgressStep();  // without a dialog the counting goes on
  EXPECT_EQ(Win32ProgressCount().done, 7);
}

TEST_F(Win32ProgressDialog, SaysPleaseWaitInTheWindowsLanguageAndGoesWithItsOwner) {
  const struct {
    int offset;
    const char* text;
  } languages[] = {{0, "Please wait..."}, {2000, "請稍待..."}, {3000, "请稍待..."}};
  for (const auto& language : languages) {
    language_state.language_offset = language.offset;
    OpenProgressDialog(Win32WindowRef(main_.window()));
    EXPECT_EQ(WideText(GetDlgItem(static_cast<HWND>(ProgressDialogWindow().native()), 101)), Wide(language.text));
  }
  // The main window destroyed first takes its progress dialog along.
  const auto dialog = static_cast<HWND>(ProgressDialogWindow().native());
  CountingWindow owner;
  OpenProgressDialog(Win32WindowRef(owner.window()));
  const auto owned = static_cast<HWND>(ProgressDialogWindow().native());
  EXPECT_FALSE(IsWindow(dialog));
  DestroyWindow(owner.window());
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_EQ(ProgressDialogWindow(), nullptr);
  CloseProgressDialog();
}

// The adjustment dialog: opened modally; `act` runs once it is up, from a
// timer of its modal loop. Whatever `act` leaves open is cancelled, so that a
// failing test still returns.
class Win32AdjustmentDialog : public ::testing::Test {
 protected:
  void SetUp() override { ResetImageAdjustments(); }
  void TearDown() override {
    ResetImageAdjustments();
    ResetLanguageState();
    if (offered_) RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KX3300", KEY_WOW64_32KEY, 0);
    DrainQueue();
  }

  // The control's own visibility: the dialog itself may not be shown yet
  // when the test acts, and IsWindowVisible also asks the parents.
  static bool HasVisibleStyle(HWND control) { return (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0; }

  void OfferResolution() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KX3300", 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1;
    RegSetValueExA(key, "PH_ZOOM4X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    offered_ = true;
  }

  void RunWith(std::function<void(HWND)> act) {
    pending_ = std::move(act);
    ran_ = false;
    owner_ = main_.window();
    SetTimer(nullptr, 0, 0, ActOnDialog);
    RunAdjustmentDialog(main_.window());
    EXPECT_TRUE(ran_) << "the dialog never came up";
  }

  // The dialog owned by the test's main window; it may not be shown yet
  // (a modal dialog shows when its loop first runs dry).
  static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0 || GetWindow(window, GW_OWNER) != owner_) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }

  static void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    ran_ = dialog != nullptr;
    if (dialog == nullptr) return;
    pending_(dialog);
    if (IsWindow(dialog)) EndDialog(dialog, 0);
  }

  static inline std::function<void(HWND)> pending_;
  static inline bool ran_ = false;
  static inline HWND owner_ = nullptr;

  static std::string Value(HWND dialog, int id) {
    char text[16] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  static void Key(HWND dialog, int id, WPARAM key) { SendDlgItemMessageA(dialog, id, WM_KEYDOWN, key, 0); }
  static void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

  CountingWindow main_;
  bool offered_ = false;
};

TEST_F(Win32AdjustmentDialog, KeysAndClicksTakeEffectAsTheCommandTableSays) {
  OfferResolution();
  RunWith([](HWND d) {
    EXPECT_EQ(WindowText(d), "ImageProcess");
    RECT client;
    GetClientRect(d, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 236);
    EXPECT_EQ(Value(d, 102), "100");
    EXPECT_EQ(Value(d, 104), "100");
    EXPECT_TRUE(IsDlgButtonChecked(d, 107));
    EXPECT_FALSE(IsDlgButtonChecked(d, 106));
    EXPECT_TRUE(HasVisibleStyle(GetDlgItem(d, 105)));
    // OK and Default are one frame of the strip, and show the hand.
    RECT ok;
    GetClientRect(GetDlgItem(d, 1), &ok);
    EXPECT_EQ(ok.right, 72);
    EXPECT_EQ(ok.bottom, 36);
    SendDlgItemMessageA(d, 1, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(d, 1)),
                        MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadHandCursor());

    // Effective at once, before OK.
    Key(d, 101, VK_END);
    EXPECT_EQ(Value(d, 102), "200");
    EXPECT_EQ(image_adjustments.brightness, 200);
    Key(d, 101, VK_HOME);
    Key(d, 101, VK_RIGHT);
    Key(d, 101, VK_NEXT);  // a page down moves a Windows slider right
    EXPECT_EQ(Value(d, 102), "2");
    Key(d, 101, VK_PRIOR);
    EXPECT_EQ(Value(d, 102), "1");
    Key(d, 103, VK_LEFT);
    EXPECT_EQ(Value(d, 104), "99");
    EXPECT_EQ(image_adjustments.contrast, 99);

    Click(d, 106);
    EXPECT_EQ(image_adjustments.quality, 125);
    Click(d, 105);
    EXPECT_TRUE(IsDlgButtonChecked(d, 105));
    EXPECT_FALSE(image_adjustments.increase_resolution) << "pending until OK";

    // Default: the values and the check box as applied.
    Click(d, 108);
    EXPECT_EQ(Value(d, 102), "100");
    EXPECT_EQ(SendDlgItemMessageA(d, 101, TBM_GETPOS, 0, 0), 100);
    EXPECT_TRUE(IsDlgButtonChecked(d, 107));
    EXPECT_FALSE(IsDlgButtonChecked(d, 106));
    EXPECT_FALSE(IsDlgButtonChecked(d, 105));
    EXPECT_EQ(image_adjustments.quality, 100);

    Click(d, 105);
    Click(d, 1);
    EXPECT_FALSE(IsWindowVisible(d));
  });
  EXPECT_TRUE(image_adjustments.increase_resolution);

  // Escape keeps the slider, drops the check box.
  RunWith([](HWND d) {
    EXPECT_TRUE(IsDlgButtonChecked(d, 105));
    Key(d, 101, VK_END);
    Click(d, 105);
    PostMessageA(GetDlgItem(d, 101), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_EQ(image_adjustments.brightness, 200);
  EXPECT_TRUE(image_adjustments.increase_resolution);

  // The close box likewise.
  RunWith([](HWND d) {
    EXPECT_EQ(Value(d, 102), "200") << "the next opening shows what was kept";
    Click(d, 105);
    SendMessageA(d, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(image_adjustments.increase_resolution);
}

TEST_F(Win32AdjustmentDialog, SpeaksTheWindowsLanguageAndHidesAnUnofferedCheckBox) {
  const struct {
    int offset;
    const char* title;
    const char* ok;
    const char* normal;
  } languages[] = {{0, "ImageProcess", "OK", "Normal Quality Mode"},
                   {2000, "影像處理", "確定", "高速模式"},
                   {3000, "影像处理", "确定", "高速模式"}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.offset);
    language_state.language_offset = language.offset;
    RunWith([&language](HWND d) {
      EXPECT_EQ(WideText(d), Wide(language.title));
      EXPECT_EQ(WideText(GetDlgItem(d, 1)), Wide(language.ok));
      EXPECT_EQ(WideText(GetDlgItem(d, 107)), Wide(language.normal));
      RECT client;
      GetClientRect(d, &client);
      EXPECT_EQ(client.right, 320) << "placed in pixels whatever the font";
      EXPECT_FALSE(HasVisibleStyle(GetDlgItem(d, 105)));
      // The template's font draws the texts, never boxes in their place.
      const HDC dc = GetDC(d);
      const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(d, WM_GETFONT, 0, 0)));
      const std::wstring text = WideText(GetDlgItem(d, 107));
      std::vector<WORD> glyphs(text.size());
      GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
      EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0xFFFF), 0);
      SelectObject(dc, previous);
      ReleaseDC(d, dc);
      Click(d, 105);
      Click(d, 1);
    });
    EXPECT_FALSE(image_adjustments.increase_resolution) << "OK changes nothing that was not offered";
  }
}

// Pictures for people, beside the Linux ones: the dialogs in the three
// languages and the viewer at 75 %, in build-win32/art-preview/.
TEST_F(Win32AdjustmentDialog, PicturesOfTheDialogsAndTheViewer) {
  const struct {
    int offset;
    const char* name;
  } languages[] = {{0, "en"}, {2000, "zh_TW"}, {3000, "zh_CN"}};
  std::optional<ScopedUiServices> services(std::in_place, TestUiServices{.progress = Win32Progress()});
  for (const auto& language : languages) {
    language_state.language_offset = language.offset;
    const std::string suffix = std::string("-") + language.name + "-win32.bmp";
    RunWith([&suffix](HWND d) {
      const Picture picture = PrintClient(d);
      EXPECT_EQ(picture.width, 320);
      WriteBmp(picture, SNAPSRC_ART_PREVIEW "/adjustment-dialog" + suffix);
    });
    OpenProgressDialog(Win32WindowRef(main_.window()));
    ProgressBegin(5);
    ProgressStep();
    ProgressStep();
    WriteBmp(PrintClient(static_cast<HWND>(ProgressDialogWindow().native())), SNAPSRC_ART_PREVIEW "/progress-dialog" + suffix);
    CloseProgressDialog();
  }
  services.reset();

  const HWND viewer = CreateQuickViewer(main_.window());
  void* picture = PackedBitmap(320, 240);
  {
    BlockLock lock(picture);
    uint8_t* pixel = lock.bytes() + kBitmapHeaderSize;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x, pixel += 3) {
        pixel[0] = static_cast<uint8_t>(x * 255 / 319);  // blue grows to the right
        pixel[1] = static_cast<uint8_t>(y * 255 / 239);  // green to the top (rows bottom-up)
        pixel[2] = static_cast<uint8_t>((x / 40 + y / 40) % 2 ? 255 : 0);
      }
    }
  }
  ShowInViewer(viewer, picture);
  SendMessageA(viewer, WM_LBUTTONDOWN, 0, 0);
  const Picture shown = PrintClient(viewer);
  EXPECT_EQ(shown.width, 240);
  EXPECT_EQ(shown.height, 180);
  // Top left of the screen is the picture's top row: green full, blue none
  // (give or take the scaler's rounding).
  EXPECT_GE(shown.pixels[0] >> 8 & 0xFF, 0xF0u);
  EXPECT_LE(shown.pixels[0] & 0xFF, 0x10u);
  WriteBmp(shown, SNAPSRC_ART_PREVIEW "/viewer-75-win32.bmp");
  ReleaseQuickViewer(viewer);
}

namespace {

// What a hosted window or dialog saw, first message to last.
struct SeenMessages {
  std::vector<UINT> messages;
  bool Saw(UINT message) const { return std::find(messages.begin(), messages.end(), message) != messages.end(); }
};

class HostedWindow final : public WindowHost<HostedWindow> {
 public:
  explicit HostedWindow(SeenMessages* seen) : seen_(seen) {}
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    seen_->messages.push_back(message);
    return DefWindowProcA(hwnd_, message, wparam, lparam);
  }

 private:
  SeenMessages* seen_;
};

class HostedDialog final : public DialogHost<HostedDialog> {
 public:
  explicit HostedDialog(SeenMessages* seen) : seen_(seen) {}
  INT_PTR OnMessage(UINT message, WPARAM, LPARAM) {
    seen_->messages.push_back(message);
    return message == WM_INITDIALOG ? TRUE : FALSE;
  }

 private:
  SeenMessages* seen_;
};

}  // namespace

// The object behind a window or dialog: its every message from the one that
// brings it to WM_NCDESTROY, found from its own handle only, and from no
// handle once the window went.
TEST(Win32WindowHost, TheObjectSeesItsWindowFromCreationToTheEndAndNoOtherHandleLeadsToIt) {
  SeenMessages window_seen;
  HostedWindow window(&window_seen);
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = HostedWindow::ClassProcedure();
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "SNAPSRCHOSTTESTCLASS";
  ASSERT_NE(RegisterClassA(&window_class), 0);
  const HWND made = window.CreateHostedWindow(0, "SNAPSRCHOSTTESTCLASS", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr,
                                              GetModuleHandleA(nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(window.hwnd(), made);
  EXPECT_EQ(HostedWindow::HostOf(made), &window);
  ASSERT_FALSE(window_seen.messages.empty());
  EXPECT_EQ(window_seen.messages.front(), static_cast<UINT>(WM_NCCREATE));

  SeenMessages dialog_seen;
  HostedDialog dialog(&dialog_seen);
  const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};  // the template's bar
  InitCommonControlsEx(&controls);
  const HWND dialog_made = dialog.CreateModeless(GetModuleHandleA(nullptr), kProgressDialogTemplate, nullptr);
  ASSERT_NE(dialog_made, nullptr);
  EXPECT_EQ(dialog.hwnd(), dialog_made);
  EXPECT_EQ(HostedDialog::HostOf(dialog_made), &dialog);
  ASSERT_FALSE(dialog_seen.messages.empty());
  EXPECT_EQ(dialog_seen.messages.front(), static_cast<UINT>(WM_INITDIALOG));

  // A window of the host, a dialog of the host, each other's kind and nothing.
  CountingWindow host_window;
  CountingDialog host_dialog;
  for (HWND other : {host_window.window(), host_dialog.dialog(), dialog_made, static_cast<HWND>(nullptr)}) {
    EXPECT_EQ(HostedWindow::HostOf(other), nullptr);
  }
  for (HWND other : {host_window.window(), host_dialog.dialog(), made, static_cast<HWND>(nullptr)}) {
    EXPECT_EQ(HostedDialog::HostOf(other), nullptr);
  }

  DestroyWindow(made);
  DestroyWindow(dialog_made);
  EXPECT_EQ(window_seen.messages.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(dialog_seen.messages.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(HostedWindow::HostOf(made), nullptr);
  EXPECT_EQ(HostedDialog::HostOf(dialog_made), nullptr);
  UnregisterClassA("SNAPSRCHOSTTESTCLASS", GetModuleHandleA(nullptr));
}

namespace {

// The pointer messages a tooltip window was handed, counted by a subclass.
int relayed_to_watched = 0;
WNDPROC watched_tooltip_proc = nullptr;

LRESULT CALLBACK CountRelays(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == TTM_RELAYEVENT) ++relayed_to_watched;
  return CallWindowProcW(watched_tooltip_proc, window, message, wparam, lparam);
}

// Posts a pointer move to `control` and takes it from the queue, as a pump does.
void MovePointerOver(HWND control) {
  PostMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

// Two main windows on one thread share one relay hook: each control's
// pointer reaches its own window's tooltips once, and the hook stays for
// the second window when the first, which held it, goes.
TEST(Win32Tooltips, EachWindowsControlsReachItsTooltipsOnceAlsoAfterTheFirstWindowWent) {
  InitCommonControls();
  DrainQueue();
  CountingWindow first_window;
  CountingWindow second_window;
  CountingWindow host;
  const auto child_of = [](HWND parent) {
    return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
  };
  const HWND first_control = child_of(first_window.window());
  const HWND second_control = child_of(second_window.window());
  const HWND host_control = child_of(host.window());
  auto first = std::make_unique<MainWindowTooltips>();
  MainWindowTooltips second;
  ASSERT_TRUE(first->Create(first_window.window()));
  ASSERT_TRUE(second.Create(second_window.window()));
  relayed_to_watched = 0;
  watched_tooltip_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(second.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountRelays)));

  MovePointerOver(second_control);
  EXPECT_EQ(relayed_to_watched, 1);
  MovePointerOver(first_control);
  MovePointerOver(host_control);
  EXPECT_EQ(relayed_to_watched, 1) << "another window's controls and the host's are not this window's";

  first.reset();
  MovePointerOver(second_control);
  EXPECT_EQ(relayed_to_watched, 2);

  SetWindowLongPtrW(second.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watched_tooltip_proc));
  second.Destroy();
  EXPECT_EQ(second.window(), nullptr);
  MovePointerOver(second_control);  // no relay left, nothing to reach
  for (HWND control : {first_control, second_control, host_control}) DestroyWindow(control);
  DrainQueue();
}
