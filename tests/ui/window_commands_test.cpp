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
#include "camera/packed_bitmap.h"
#include "platform/beep.h"
#include "platform/memory.h"
#include "platform/progress.h"
#include "platform/wait_cursor.h"
#include "resources/language_state.h"
#include "twain/transfer_state.h"
#include "ui/rules/viewer_rules.h"
#include "ui/rules/window_port_rules.h"

namespace {

namespace fs = std::filesystem;

// Stands in for a shell. Enable and counter calls rebuild a BrowseState as the controls would show
// it, and every control touched is logged in order in controls_set. The other calls only count or
// log, so a test can check what a command asked the shell to do.
class RecordingShell final : public MainWindowShell {
 public:
  WindowRef Handle() override { return WindowRef::FromNative(this); }
  // The state as the controls show it, put together from what the commands
  // set; a show ends with the selection counter.
  void EnableControl(MainControlId control, bool enabled) override {
    // Only picture buttons and cells have a slot in the BrowseState; other controls are logged but
    // change nothing in it.
    const int id = ControlNumber(control);
    controls_set.push_back(id);
    if (IsPictureButtonId(id)) shown.button_enabled[PictureButtonIndex(id)] = enabled;
    if (IsCellId(id)) shown.cell_enabled[CellIndex(id)] = enabled;
  }
  void ShowCounter(MainControlId id, const std::string& text) override {
    controls_set.push_back(ControlNumber(id));
    if (id == MainControlId::kPageCounter) shown.page_counter = text;
    // A show ends with the selection counter, so shows counts finished shows; the page counter
    // alone does not count.
    if (id == MainControlId::kSelectionCounter) {
      shown.selection_counter = text;
      ++shows;
    }
  }
  void RedrawCells() override { ++redraws; }
  void RedrawCellNow(int cell) override { cells_redrawn.push_back(cell); }
  void RunAdjustmentDialog() override { ++adjustment_dialogs; }
  void ViewItem(int item) override { viewed.push_back(item); }
  void ReleaseNow() override { ++releases; }

  BrowseState shown;
  std::vector<int> controls_set;
  int shows = 0;
  int redraws = 0;
  std::vector<int> cells_redrawn;
  int adjustment_dialogs = 0;
  std::vector<int> viewed;
  int releases = 0;
};

// The wait cursor as the platform would show it.
class RecordingWaitCursor final : public WaitCursorUi {
 public:
  // true for each show and false for each restore, so a balanced command leaves the pair {true,
  // false}.
  bool Show() override {
    shown.push_back(true);
    return true;
  }
  void Restore() override { shown.push_back(false); }
  std::vector<bool> shown;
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
  // Runs the test's hook from inside the pump, as a real event would, and always asks the command
  // to go on.
  bool Pump() override {
    ++pumps;
    if (on_pump) on_pump();
    return true;
  }
  // -1 until Begin is called, so a test can tell a batch never started from one of zero pictures.
  int total_ = -1;
  int pumps = 0;
  std::function<void()> on_pump;
};

std::vector<SimPicture> Photos(int n) {
  std::vector<SimPicture> pictures;
  for (int i = 0; i < n; ++i) pictures.push_back(MakePhoto(160, 120, static_cast<uint32_t>(i + 1)));
  return pictures;
}

// Transfer state is reset on both sides, so a batch left pending by one test cannot leak into the
// next.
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
  // gone_after makes the virtual camera stop answering partway through; the default -1 leaves it
  // answering.
  void ServePictures(std::vector<SimPicture> pictures, int gone_after = -1) {
    SimCamConfig config;
    config.pictures = std::move(pictures);
    config.gone_after = gone_after;
    Serve(config);
  }

  // Members are built in declaration order: the recorders exist before services_ installs them,
  // and commands_ is made after the services are in place. commands_ is also destroyed before they
  // are removed.
  RecordingShell shell_;
  ScriptedPump pump_;
  RecordingWaitCursor wait_cursor_;
  const ScopedUiServices services_{{.progress = &pump_, .wait_cursor = &wait_cursor_}};
  MainWindowCommands commands_{shell_, false};
};

// Twelve pictures fill two pages. These numbers fit nine cells a page: the first page has cell 8
// in use, and the second shows items 9 to 11.
TEST_F(WindowCommandsTest, DownloadFillsTheTableAndShowsTheFirstPage) {
  ServePictures(Photos(12));
  commands_.Send(Command::kDownload);
  EXPECT_EQ(picture_table.item_count, 12);
  EXPECT_EQ(shell_.shown.page_counter, "01/02");
  EXPECT_EQ(shell_.shown.selection_counter, "12/12");
  EXPECT_TRUE(ButtonEnabled(shell_.shown, MainControlId::kTransferButton));
  EXPECT_TRUE(ButtonEnabled(shell_.shown, MainControlId::kSaveButton));
  EXPECT_TRUE(shell_.shown.cell_enabled[8]);
  EXPECT_GE(shell_.redraws, 1);
  // One pump or more per picture keeps the windows responsive while the download runs.
  EXPECT_GE(pump_.pumps, 12) << "the windows are pumped between pictures";
  EXPECT_TRUE(Boxes().empty());
}

// Each failure is a separate box, in the order the commands were sent, with the window's own
// wording; the selection counter stays empty as nothing arrived.
TEST_F(WindowCommandsTest, DownloadFailuresAreToldInTheWindowsWords) {
  commands_.Send(Command::kDownload);  // no camera at all
  ServePictures({});
  commands_.Send(Command::kDownload);  // a camera without pictures
  // With the store deleted and reset, there is no folder to keep pictures in.
  DeletePictureStore();
  ResetPictureStore();
  commands_.Send(Command::kDownload);  // nowhere to keep them
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "\tDigital Camera not found!\tOK\tOK", "\tNo photo in Digital Camera!\tOK\tOK",
                         "\tThere is no room to keep the photos.\\n\\nPlease check the temporary folder, then try "
                         "again.\\n\tOK\tOK"}));
  EXPECT_EQ(shell_.shown.selection_counter, "");
}

// The camera goes quiet at its third picture, so two items are kept and shown as "02/02".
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

// At 4 KiB pages, each picture takes 20480 bytes. Two take 40960 of the 49152-byte disk, and the
// 8192 left cannot hold a third, so the store fills after two. The test is skipped where tmpfs
// cannot be mounted.
TEST_F(WindowCommandsTest, AStoreFillingUpKeepsWhatArrivedAndSaysSo) {
  // Room for two 160 x 120 pictures (19328 bytes, five pages of tmpfs each).
  const ScopedTmpfs disk(File("disk"), 48 << 10);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  DeletePictureStore();
  // TMPDIR is pointed at the small disk before the store is made, so the store lands on it.
  env_.Set("TMPDIR", disk.path());
  ASSERT_TRUE(CreatePictureStore());
  ServePictures(Photos(9));
  commands_.Send(Command::kDownload);
  EXPECT_EQ(picture_table.item_count, 2);
  EXPECT_EQ(shell_.shown.selection_counter, "02/02");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"\tThere is no room to keep the photos.\\n\\nPlease check the "
                                              "temporary folder, then try again.\\n\tOK\tOK"});
  // The store is removed while the small disk is still mounted; the disk goes when its scope ends.
  DeletePictureStore();
}

TEST_F(WindowCommandsTest, PagesCellsSelectionViewerAndDialog) {
  // Nothing is downloaded yet, so this only beeps; it is the first of the two beeps checked at the
  // end.
  commands_.Send(Command::kNextPage);  // nothing downloaded: a beep, nothing shown
  EXPECT_EQ(shell_.shows, 0);
  ServePictures(Photos(12));
  commands_.Send(Command::kDownload);
  commands_.Send(Command::kNextPage);
  EXPECT_EQ(shell_.shown.page_counter, "02/02");
  // The second page holds items 9 to 11 in cells 0 to 2, so cell 3 is off.
  EXPECT_FALSE(shell_.shown.cell_enabled[3]);
  commands_.Send(Command::kNextPage);  // past the end: a beep, and round to the first
  EXPECT_EQ(shell_.shown.page_counter, "01/02");

  // Toggling cell 4 deselects its item (12 → 11) and redraws only that cell.
  commands_.Send(CellCommand(4));
  EXPECT_EQ(shell_.cells_redrawn, std::vector<int>{4});
  EXPECT_EQ(shell_.shown.selection_counter, "11/12");
  commands_.Send(Command::kSelectAllOrNone);  // not all selected: all
  EXPECT_EQ(shell_.shown.selection_counter, "12/12");
  commands_.Send(Command::kSelectAllOrNone);  // all selected: none
  EXPECT_EQ(shell_.shown.selection_counter, "00/12");
  EXPECT_FALSE(ButtonEnabled(shell_.shown, MainControlId::kSaveButton));

  commands_.Send(Command::kViewPicture, ControlNumber(CellControl(2)));
  // A save button number and an empty cell both give no viewer; cell 1 on the second page is item
  // 10.
  commands_.Send(Command::kViewPicture, ControlNumber(MainControlId::kSaveButton));  // not a cell: nothing
  commands_.Send(Command::kNextPage);
  commands_.Send(Command::kViewPicture, ControlNumber(CellControl(8)));  // an empty cell: nothing
  commands_.Send(Command::kViewPicture, ControlNumber(CellControl(1)));
  EXPECT_EQ(shell_.viewed, (std::vector<int>{2, 10}));
  commands_.Send(Command::kEditImage);
  EXPECT_EQ(shell_.adjustment_dialogs, 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"(beep)\t\t\t", "(beep)\t\t\t"}));
}

// With cell 0 deselected, four of five pictures are left, so the batch begins with four pending.
TEST_F(WindowCommandsTest, TransferStartsTheBatchWithTheButtonsOff) {
  ServePictures(Photos(5));
  commands_.Send(Command::kDownload);
  commands_.Send(CellCommand(0));
  commands_.Send(Command::kTransfer);
  EXPECT_EQ(pump_.total_, 4);
  EXPECT_EQ(transfer_state.pending_count, 4);
  EXPECT_FALSE(ButtonEnabled(shell_.shown, MainControlId::kTransferButton));
  EXPECT_FALSE(ButtonEnabled(shell_.shown, MainControlId::kSaveButton));
}

// Four pictures make three items, as the two clip frames are one item. With SNAPSRC_SAVE_AS set to
// out/photo;jpg, the photos come out as photo001.jpg and photo002.jpg and the clip as
// video001.avi, under one wait cursor and a completion box.
TEST_F(WindowCommandsTest, SaveWritesTheSelectionAndTurnsTheButtonsBackOn) {
  ServePictures({MakePhoto(320, 240, 1), MakeClip(160, 120, 3, 2)[0], MakeClip(160, 120, 3, 2)[1],
                 MakePhoto(320, 240, 3)});
  commands_.Send(Command::kDownload);
  // This keeps only the save's show and restore for the check.
  wait_cursor_.shown.clear();  // the download's own
  const std::string out = dir_.File("out");
  fs::create_directory(out);
  env_.Set("SNAPSRC_SAVE_AS", out + "/photo;jpg");
  commands_.Send(Command::kSave);
  EXPECT_TRUE(fs::exists(out + "/photo001.jpg"));
  EXPECT_TRUE(fs::exists(out + "/photo002.jpg"));
  EXPECT_TRUE(fs::exists(out + "/video001.avi"));
  EXPECT_EQ(wait_cursor_.shown, (std::vector<bool>{true, false}));
  EXPECT_TRUE(ButtonEnabled(shell_.shown, MainControlId::kSaveButton));
  EXPECT_TRUE(ButtonEnabled(shell_.shown, MainControlId::kTransferButton));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Save photos\tFiles are saved completely.\tOK\tOK"});
}

// The release comes from inside the second pump, in the middle of the download. The camera has
// delivered one picture, the download stops at its next one, and the table and capture filter are
// left empty.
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
  // After the release, commands change nothing, and a second Release does not call ReleaseNow
  // again.
  commands_.Send(Command::kSelectAll);
  commands_.Release();
  EXPECT_EQ(shell_.shows, shows);
  EXPECT_EQ(shell_.releases, 1);
}

// From 100 %, three zoom-outs reach 25 % and seven zoom-ins reach 200 %. Each end refuses one
// click with a beep, so there are two beeps in all.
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

TEST_F(WindowCommandsTest, AShowSetsTheButtonsThenTheCellsThenTheCounters) {
  std::vector<int> order;
  for (int index = 0; index < kPictureButtonCount; ++index) order.push_back(ControlNumber(PictureButtonControl(index)));
  for (int cell = 0; cell < kCellCount; ++cell) order.push_back(ControlNumber(CellControl(cell)));
  order.push_back(ControlNumber(MainControlId::kPageCounter));
  order.push_back(ControlNumber(MainControlId::kSelectionCounter));
  commands_.ShowState();
  EXPECT_EQ(shell_.controls_set, order);

  // ReleaseUntrackOrder must give these control numbers in exactly this order.
  const std::vector<int> untracked = {127, 126, 125, 124, 123, 122, 121, 118, 117,
                                      116, 115, 114, 113, 112, 111, 110, 120};
  const auto release_order = ReleaseUntrackOrder();
  std::vector<int> release_numbers;
  for (MainControlId id : release_order) release_numbers.push_back(ControlNumber(id));
  EXPECT_EQ(release_numbers, untracked);
}

// The clip's two frames make one item, so four pictures fill three cells. Each cell gets an 80 x
// 60 thumbnail whatever the source size, and exactly one of them gets the clip mark.
TEST_F(WindowCommandsTest, ACellPaintsItsThumbnailSelectionAndClipMarkUntilTheRelease) {
  ServePictures({MakePhoto(320, 240, 1), MakeClip(160, 120, 3, 2)[0], MakeClip(160, 120, 3, 2)[1],
                 MakePhoto(320, 240, 3)});
  commands_.Send(Command::kDownload);
  ASSERT_EQ(picture_table.item_count, 3);
  int clip_marks = 0;
  for (int cell = 0; cell < 3; ++cell) {
    const MainWindowCommands::CellPaint paint = commands_.PaintOfCell(cell);
    EXPECT_FALSE(paint.empty) << cell;
    const BitmapRows thumbnail = ReadThumbnail(paint.thumbnail);
    EXPECT_EQ(thumbnail.width, 80) << cell;
    EXPECT_EQ(thumbnail.height, 60) << cell;
    EXPECT_EQ(paint.frame, kSelectedFrame) << "a download selects everything";
    clip_marks += paint.clip_marker ? 1 : 0;
  }
  EXPECT_EQ(clip_marks, 1);
  const MainWindowCommands::CellPaint empty = commands_.PaintOfCell(3);
  EXPECT_TRUE(empty.empty);
  EXPECT_EQ(empty.thumbnail, nullptr);
  EXPECT_FALSE(empty.clip_marker);
  EXPECT_EQ(empty.frame, kUnselectedFrame);

  commands_.Send(CellCommand(0));
  EXPECT_EQ(commands_.PaintOfCell(0).frame, kUnselectedFrame);
  // Once released, painting decodes nothing, even for a cell that holds an item.
  commands_.Release();
  EXPECT_EQ(commands_.PaintOfCell(1).thumbnail, nullptr) << "nothing is decoded for a released window";
}

// ChooseWindowLanguage reads the locale at call time and also stores the offset in language_state;
// a locale with no entry here gets 0. The state is reset afterwards for the tests that follow.
TEST_F(WindowCommandsTest, TheWindowsLanguageIsTheSystemsChosenAtTheWindowsMaking) {
  const struct {
    const char* locale;
    int offset;
  } cases[] = {{"zh_TW.UTF-8", 2000}, {"zh_CN.UTF-8", 3000}, {"de_DE.UTF-8", 0}};
  for (const auto& c : cases) {
    env_.Set("LC_ALL", c.locale);
    EXPECT_EQ(ChooseWindowLanguage(), c.offset) << c.locale;
    EXPECT_EQ(language_state.language_offset, c.offset) << c.locale;
  }
  ResetLanguageState();
}

}  // namespace
