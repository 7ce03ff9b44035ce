// Every command of the main window driven through its toolkit-free logic, as
// a second shell would drive it: a shell that only records what it is told, a
// scripted pump, a virtual camera, unattended messages. No widget exists.
#include "ui/rules/main_window_commands.h"

#include <gtest/gtest.h>

#include "support/scoped_tmpfs.h"
#include "support/scoped_ui_services.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "camera/downloaded_fixture.h"
#include "platform/beep.h"
#include "platform/progress.h"
#include "twain/transfer_state.h"
#include "ui/rules/viewer_rules.h"

namespace {

namespace fs = std::filesystem;

class RecordingShell final : public MainWindowShell {
 public:
  WindowRef Handle() override { return WindowRef::FromNative(this); }
  void ShowBrowseState(const BrowseState& state) override {
    shown = state;
    ++shows;
  }
  void RedrawCells() override { ++redraws; }
  void RedrawCellNow(int cell) override { cells_redrawn.push_back(cell); }
  void RunAdjustmentDialog() override { ++adjustment_dialogs; }
  void ViewItem(int item) override { viewed.push_back(item); }
  void ShowWaitCursor(bool on) override { wait_cursor.push_back(on); }
  void ReleaseNow() override { ++releases; }

  BrowseState shown;
  int shows = 0;
  int redraws = 0;
  std::vector<int> cells_redrawn;
  int adjustment_dialogs = 0;
  std::vector<int> viewed;
  std::vector<bool> wait_cursor;
  int releases = 0;
};

// The pump a shell installs: here it runs what the test wants done while a
// command waits on events.
class ScriptedPump final : public ProgressUi {
 public:
  void Open(WindowRef) override {}
  void Close() override {}
  void Begin(int total) override { total_ = total; }
  void Step() override {}
  WindowRef Window() override { return nullptr; }
  bool Pump() override {
    ++pumps;
    if (on_pump) on_pump();
    return true;
  }
  int total_ = -1;
  int pumps = 0;
  std::function<void()> on_pump;
};

std::vector<SimPicture> Photos(int n) {
  std::vector<SimPicture> pictures;
  for (int i = 0; i < n; ++i) pictures.push_back(MakePhoto(160, 120, static_cast<uint32_t>(i + 1)));
  return pictures;
}

class WindowCommandsTest : public DownloadedFixture {
 protected:
  void SetUp() override {
    DownloadedFixture::SetUp();
    ResetTransferState();
  }
  void TearDown() override {
    ResetTransferState();
    DownloadedFixture::TearDown();
  }
  void ServePictures(std::vector<SimPicture> pictures, int gone_after = -1) {
    SimCamConfig config;
    config.pictures = std::move(pictures);
    config.gone_after = gone_after;
    Serve(config);
  }

  RecordingShell shell_;
  ScriptedPump pump_;
  const ScopedUiServices services_{{.progress = &pump_}};
  MainWindowCommands commands_{shell_, false};
};

TEST_F(WindowCommandsTest, DownloadFillsTheTableAndShowsTheFirstPage) {
  ServePictures(Photos(12));
  commands_.Send(Command::kDownload);
  EXPECT_EQ(picture_table.item_count, 12);
  EXPECT_EQ(shell_.shown.page_counter, "01/02");
  EXPECT_EQ(shell_.shown.selection_counter, "12/12");
  EXPECT_TRUE(ButtonEnabled(shell_.shown, kTransferButtonId));
  EXPECT_TRUE(ButtonEnabled(shell_.shown, kSaveButtonId));
  EXPECT_TRUE(shell_.shown.cell_enabled[8]);
  EXPECT_GE(shell_.redraws, 1);
  EXPECT_GE(pump_.pumps, 12) << "the windows are pumped between pictures";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowCommandsTest, DownloadFailuresAreToldInTheWindowsWords) {
  commands_.Send(Command::kDownload);  // no camera at all
  ServePictures({});
  commands_.Send(Command::kDownload);  // a camera without pictures
  DeletePictureStore();
  ResetPictureStore();
  commands_.Send(Command::kDownload);  // nowhere to keep them
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "\tDigital Camera not found!\tOK\tOK", "\tNo photo in Digital Camera!\tOK\tOK",
                         "\tThere is no room to keep the photos.\\n\\nPlease check the temporary folder, then try "
                         "again.\\n\tOK\tOK"}));
  EXPECT_EQ(shell_.shown.selection_counter, "");
}

TEST_F(WindowCommandsTest, ACameraGoneMidDownloadKeepsWhatArrivedAndSaysSo) {
  ServePictures(Photos(9), 3);
  commands_.Send(Command::kDownload);
  // The third picture's data came as the camera went: not counted.
  EXPECT_EQ(picture_table.item_count, 2);
  EXPECT_EQ(shell_.shown.selection_counter, "02/02");
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "\tThe download stopped early: the camera stopped answering.\\n\\nPictures received: 2. "
                         "They are kept; please check the camera's connection, then download again.\\n\tOK\tOK"});
}

TEST_F(WindowCommandsTest, AStoreFillingUpKeepsWhatArrivedAndSaysSo) {
  // Room for two 160 x 120 pictures (19328 bytes, five pages of tmpfs each).
  const ScopedTmpfs disk(File("disk"), 48 << 10);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  DeletePictureStore();
  env_.Set("TMPDIR", disk.path());
  ASSERT_TRUE(CreatePictureStore());
  ServePictures(Photos(9));
  commands_.Send(Command::kDownload);
  EXPECT_EQ(picture_table.item_count, 2);
  EXPECT_EQ(shell_.shown.selection_counter, "02/02");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"\tThere is no room to keep the photos.\\n\\nPlease check the "
                                              "temporary folder, then try again.\\n\tOK\tOK"});
  DeletePictureStore();
}

TEST_F(WindowCommandsTest, PagesCellsSelectionViewerAndDialog) {
  commands_.Send(Command::kNextPage);  // nothing downloaded: a beep, nothing shown
  EXPECT_EQ(shell_.shows, 0);
  ServePictures(Photos(12));
  commands_.Send(Command::kDownload);
  commands_.Send(Command::kNextPage);
  EXPECT_EQ(shell_.shown.page_counter, "02/02");
  EXPECT_FALSE(shell_.shown.cell_enabled[3]);
  commands_.Send(Command::kNextPage);  // past the end: a beep, and round to the first
  EXPECT_EQ(shell_.shown.page_counter, "01/02");

  commands_.Send(CellCommand(4));
  EXPECT_EQ(shell_.cells_redrawn, std::vector<int>{4});
  EXPECT_EQ(shell_.shown.selection_counter, "11/12");
  commands_.Send(Command::kSelectAllOrNone);  // not all selected: all
  EXPECT_EQ(shell_.shown.selection_counter, "12/12");
  commands_.Send(Command::kSelectAllOrNone);  // all selected: none
  EXPECT_EQ(shell_.shown.selection_counter, "00/12");
  EXPECT_FALSE(ButtonEnabled(shell_.shown, kSaveButtonId));

  commands_.Send(Command::kViewPicture, kCellFirstId + 2);
  commands_.Send(Command::kViewPicture, kSaveButtonId);  // not a cell: nothing
  commands_.Send(Command::kNextPage);
  commands_.Send(Command::kViewPicture, kCellFirstId + 8);  // an empty cell: nothing
  commands_.Send(Command::kViewPicture, kCellFirstId + 1);
  EXPECT_EQ(shell_.viewed, (std::vector<int>{2, 10}));
  commands_.Send(Command::kEditImage);
  EXPECT_EQ(shell_.adjustment_dialogs, 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"(beep)\t\t\t", "(beep)\t\t\t"}));
}

TEST_F(WindowCommandsTest, TransferStartsTheBatchWithTheButtonsOff) {
  ServePictures(Photos(5));
  commands_.Send(Command::kDownload);
  commands_.Send(CellCommand(0));
  commands_.Send(Command::kTransfer);
  EXPECT_EQ(pump_.total_, 4);
  EXPECT_EQ(transfer_state.pending_count, 4);
  EXPECT_FALSE(ButtonEnabled(shell_.shown, kTransferButtonId));
  EXPECT_FALSE(ButtonEnabled(shell_.shown, kSaveButtonId));
}

TEST_F(WindowCommandsTest, SaveWritesTheSelectionAndTurnsTheButtonsBackOn) {
  ServePictures({MakePhoto(320, 240, 1), MakeClip(160, 120, 3, 2)[0], MakeClip(160, 120, 3, 2)[1],
                 MakePhoto(320, 240, 3)});
  commands_.Send(Command::kDownload);
  const std::string out = dir_.File("out");
  fs::create_directory(out);
  env_.Set("SNAPSRC_SAVE_AS", out + "/photo;jpg");
  commands_.Send(Command::kSave);
  EXPECT_TRUE(fs::exists(out + "/photo001.jpg"));
  EXPECT_TRUE(fs::exists(out + "/photo002.jpg"));
  EXPECT_TRUE(fs::exists(out + "/video001.avi"));
  EXPECT_EQ(shell_.wait_cursor, (std::vector<bool>{true, false}));
  EXPECT_TRUE(ButtonEnabled(shell_.shown, kSaveButtonId));
  EXPECT_TRUE(ButtonEnabled(shell_.shown, kTransferButtonId));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Save photos\tFiles are saved completely.\tOK\tOK"});
}

TEST_F(WindowCommandsTest, AReleaseDuringTheDownloadWaitsForItToUnwind) {
  ServePictures(Photos(6));
  pump_.on_pump = [this] {
    if (pump_.pumps == 2) commands_.Release();
  };
  commands_.Send(Command::kDownload);
  EXPECT_TRUE(commands_.Released());
  EXPECT_EQ(shell_.releases, 1);
  // The download stopped at its next picture and left nothing to page through.
  EXPECT_EQ(picture_table.picture_count, 0);
  EXPECT_EQ(servers_.back()->Stats().pictures_delivered, 1);
  EXPECT_EQ(camera_channel.capture_filter, nullptr);
  const int shows = shell_.shows;
  commands_.Send(Command::kSelectAll);
  commands_.Release();
  EXPECT_EQ(shell_.shows, shows);
  EXPECT_EQ(shell_.releases, 1);
}

TEST_F(WindowCommandsTest, TheViewerZoomsInStepsAndBeepsAtEitherEnd) {
  ViewerZoom zoom;
  int steps = 0;
  while (ZoomByClick(zoom, true)) ++steps;
  EXPECT_EQ(ZoomPercent(zoom.step), 25);
  while (ZoomByClick(zoom, false)) ++steps;
  EXPECT_EQ(ZoomPercent(zoom.step), 200);
  EXPECT_EQ(steps, 3 + 7);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"(beep)\t\t\t", "(beep)\t\t\t"}));
}

}  // namespace
