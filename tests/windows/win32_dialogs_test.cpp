// The source's dialogs and viewer on Windows, driven by messages in a window
// station without a display: the save target from an unattended answer with
// Windows paths, files replaced in a Windows folder, the quick viewer's zoom
// and close, and the pump that serves the source's windows only.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "camera/packed_bitmap.h"
#include "export/file_replace.h"
#include "export/save_target.h"
#include "platform/memory.h"
#include "platform/plain_files.h"
#include "platform/progress.h"
#include "platform/save_dialog.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "ui/rules/save_command.h"
#include "ui/win32/progress_dialog_win32.h"
#include "ui/win32/quick_viewer_win32.h"
#include "ui/win32/save_dialog_win32.h"
#include "ui/win32/source_windows.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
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
  TempDir dir;
  ScopedEnvironment environment;
  environment.Set("SNAPSRC_UNATTENDED", dir.path() + "\\boxes.log");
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
  EXPECT_FALSE(FileExists((dir.path() + "\\boxes.log").c_str())) << "the save dialog is no message box";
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

class Win32Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.Set("SNAPSRC_UNATTENDED", log_);
    viewer_ = CreateQuickViewer(main_.window());
    ASSERT_NE(viewer_, nullptr);
  }
  void TearDown() override {
    ReleaseQuickViewer(viewer_);
    DrainQueue();
  }
  int Beeps() const { return static_cast<int>(Lines(log_).size()); }

  TempDir dir_;
  std::string log_ = dir_.path() + "\\boxes.log";
  ScopedEnvironment environment_;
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

TEST(Win32Pump, DeliversToTheSourcesWindowsOnlyAndNeverWaits) {
  InstallProgressUi(Win32Progress());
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
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 0, 0);
  EXPECT_TRUE(PumpMessages());
  EXPECT_EQ(source.received(), 2);
  EXPECT_EQ(host.received(), 0);
  MSG left;
  EXPECT_TRUE(PeekMessageA(&left, host.window(), WM_APP, WM_APP, PM_NOREMOVE)) << "the host's message stays queued";
  EXPECT_TRUE(PeekMessageA(&left, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE)) << "and the thread's own";
  EXPECT_TRUE(PumpMessages()) << "an empty queue of the source returns at once";
  DestroyWindow(child);
  DrainQueue();
  InstallProgressUi(nullptr);
}
