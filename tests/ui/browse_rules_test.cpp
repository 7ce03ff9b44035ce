// Pages, selection, counters and button enabling as the window's commands run
// them, from a table of downloads and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/picture_table.h"
#include "ui/rules/browse_rules.h"

namespace {

// A downloaded table: `photos` photos, then `clips` clips of three records
// each (start and two further frames), every record selected.
PictureRecord Selected(int kind) {
  // The record is value-initialised, so every field other than kind and selected is zero.
  PictureRecord record{};
  record.kind = kind;
  record.selected = 1;
  return record;
}

// picture_count counts records and item_count counts items. Ten photos and two clips give 16
// records but 12 items, and the counters and cells below work on items.
void FillTable(int photos, int clips) {
  ResetPictureTable();
  int n = 0;
  for (int i = 0; i < photos; ++i) picture_table.records[n++] = Selected(kPicturePhoto);
  for (int i = 0; i < clips; ++i) {
    picture_table.records[n++] = Selected(kPictureClipStart);
    picture_table.records[n++] = Selected(kPictureClipFrame);
    picture_table.records[n++] = Selected(kPictureClipFrame);
  }
  picture_table.picture_count = n;
  picture_table.photo_count = static_cast<uint16_t>(photos);
  picture_table.clip_count = static_cast<uint16_t>(clips);
  picture_table.item_count = photos + clips;
}

// item is an item number, not a record index, and FindItem turns it into the record to change.
// With ten photos and two clips, item 11, the second clip, starts at record 13.
void Deselect(int item) { picture_table.records[FindItem(item, nullptr)].selected = 0; }

// Counts how many of the page's cells are enabled.
int EnabledCells(const BrowseState& state) {
  int n = 0;
  for (bool on : state.cell_enabled) n += on;
  return n;
}

// Clicks after the download: 121 and 122 turn pages, 110..118 toggle a cell,
// 125 is the select-all button.
int Click(BrowseState& state, const std::vector<int>& clicks) {
  // Click returns the total of PageTurnBeeps over every page turn, so a turn that wraps adds one,
  // as "ten: past the end back to the first" shows.
  int beeps = 0;
  for (int click : clicks) {
    if (click == ControlNumber(MainControlId::kPreviousPageButton)) beeps += PageTurnBeeps(PreviousPage(state));
    if (click == ControlNumber(MainControlId::kNextPageButton)) beeps += PageTurnBeeps(NextPage(state));
    if (IsCellId(click)) ToggleCell(state, CellIndex(click));
    // The button's meaning is decided at each click. When every item is selected it selects none,
    // and otherwise it selects all, as the "twelve all selected" and "eleven of twelve" cases
    // show.
    if (click == ControlNumber(MainControlId::kSelectAllButton)) SelectEveryPicture(state, SelectAllOrNoneCommand() == Command::kSelectAll);
  }
  return beeps;
}

// pages and selected are the expected counter texts, current over total with two digits each;
// page_start is the first item on the shown page.
struct BrowseCase {
  const char* name;
  int photos;
  int clips;
  bool launcher;
  std::vector<int> unselected;  // items the user had deselected before the clicks
  std::vector<int> clicks;
  int page_start;
  const char* pages;
  const char* selected;
  int beeps;
  int enabled_cells;
  bool transfer;
  bool save;
};

TEST(BrowseRules, DownloadsAndClicks) {
  // Pages hold nine cells. In "ten: second page", 122 moves page_start to 9, leaving one enabled
  // cell and "02/02". In "toggle the last selected off", 125 selects none of 12, 122 shows items 9
  // to 11 in three cells, and 111 twice marks and then unmarks item 10, so transfer and save end
  // disabled. In launcher mode transfer stays off while save still follows the selection.
  const BrowseCase cases[] = {
      {"nine: one page", 9, 0, false, {}, {}, 0, "01/01", "09/09", 0, 9, true, true},
      {"nine: next wraps onto itself", 9, 0, false, {}, {122}, 0, "01/01", "09/09", 1, 9, true, true},
      {"nine: previous wraps onto itself", 9, 0, false, {}, {121}, 0, "01/01", "09/09", 1, 9, true, true},
      {"ten: two pages", 10, 0, false, {}, {}, 0, "01/02", "10/10", 0, 9, true, true},
      {"ten: second page, one cell", 10, 0, false, {}, {122}, 9, "02/02", "10/10", 0, 1, true, true},
      {"ten: past the end back to the first", 10, 0, false, {}, {122, 122}, 0, "01/02", "10/10", 1, 9, true, true},
      {"eighteen: previous from the first wraps to the last", 18, 0, false, {}, {121}, 9, "02/02", "18/18", 1, 9,
       true, true},
      {"eighteen: there and back", 18, 0, false, {}, {122, 121}, 0, "01/02", "18/18", 0, 9, true, true},
      {"twelve all selected: the button selects none", 10, 2, false, {}, {125}, 0, "01/02", "00/12", 0, 9, false,
       false},
      {"eleven of twelve: the button selects all", 10, 2, false, {4}, {125}, 0, "01/02", "12/12", 0, 9, true, true},
      {"toggle the last selected off", 10, 2, false, {}, {125, 122, 111, 111}, 9, "02/02", "00/12", 0, 3, false,
       false},
      {"toggle one on", 10, 2, false, {}, {125, 110}, 0, "01/02", "01/12", 0, 9, true, true},
      {"a clip toggles like a photo", 10, 2, false, {}, {122, 111}, 9, "02/02", "11/12", 0, 3, true, true},
      {"an empty cell does nothing", 10, 0, false, {}, {122, 112}, 9, "02/02", "10/10", 0, 1, true, true},
      {"launcher: no transfer after the download", 12, 0, true, {}, {}, 0, "01/02", "12/12", 0, 9, false, true},
      {"launcher: none then one", 12, 0, true, {}, {125, 110}, 0, "01/02", "01/12", 0, 9, false, true},
      {"launcher: select all", 12, 0, true, {3}, {125}, 0, "01/02", "12/12", 0, 9, false, true},
  };
  for (const BrowseCase& c : cases) {
    SCOPED_TRACE(c.name);
    FillTable(c.photos, c.clips);
    for (int item : c.unselected) Deselect(item);
    BrowseState state = FreshBrowseState(c.launcher);
    // The download step needs at least one item; an empty table is covered by the next test.
    ASSERT_TRUE(ApplyDownload(state));
    const int beeps = Click(state, c.clicks);
    EXPECT_EQ(state.page_start, c.page_start);
    EXPECT_EQ(state.page_counter, c.pages);
    EXPECT_EQ(state.selection_counter, c.selected);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(EnabledCells(state), c.enabled_cells);
    // In every case the enabled cells form a prefix of the page, starting at cell 0.
    for (int cell = 0; cell < kCellCount; ++cell) EXPECT_EQ(state.cell_enabled[cell], cell < c.enabled_cells);
    EXPECT_EQ(ButtonEnabled(state, MainControlId::kTransferButton), c.transfer);
    EXPECT_EQ(ButtonEnabled(state, MainControlId::kSaveButton), c.save);
    // The rest of browsing never changes with the selection.
    for (MainControlId id : {MainControlId::kDownloadButton, MainControlId::kPreviousPageButton,
                             MainControlId::kNextPageButton, MainControlId::kCloseButton,
                             MainControlId::kSelectAllButton, MainControlId::kEditImageButton}) {
      EXPECT_TRUE(ButtonEnabled(state, id)) << ControlNumber(id);
    }
  }
}

TEST(BrowseRules, FreshWindowAndADownloadWithoutItems) {
  ResetPictureTable();
  BrowseState state = FreshBrowseState(false);
  // Indexed from button 120 upward, as the failure message prints; four of the eight buttons start
  // enabled.
  const bool expected[kPictureButtonCount] = {true, true, true, false, true, false, false, false};
  for (int i = 0; i < kPictureButtonCount; ++i) EXPECT_EQ(state.button_enabled[i], expected[i]) << 120 + i;
  EXPECT_EQ(state.page_counter, "00/00");
  EXPECT_EQ(state.selection_counter, "00/00");
  EXPECT_EQ(EnabledCells(state), 0);

  // The copy is kept to prove that the failing calls below leave the counters and buttons as they
  // were.
  const BrowseState before = state;
  EXPECT_FALSE(ApplyDownload(state));
  EXPECT_EQ(PreviousPage(state), PageTurn::kNoItems);
  EXPECT_EQ(NextPage(state), PageTurn::kNoItems);
  // Turning a page when there are no items still beeps.
  EXPECT_TRUE(PageTurnBeeps(PageTurn::kNoItems));
  EXPECT_FALSE(ToggleCell(state, 0));
  EXPECT_EQ(state.page_counter, before.page_counter);
  EXPECT_EQ(state.selection_counter, before.selection_counter);
  for (int i = 0; i < kPictureButtonCount; ++i) EXPECT_EQ(state.button_enabled[i], before.button_enabled[i]);
}

TEST(BrowseRules, SelectingAllMarksClipFramesButCountsItems) {
  FillTable(2, 2);  // records: P P C f f C f f
  BrowseState state = FreshBrowseState(false);
  ASSERT_TRUE(ApplyDownload(state));
  // Selecting none and then all sets every record, the frames of clips included, while the counter
  // counts the four items.
  SelectEveryPicture(state, false);
  for (int i = 0; i < picture_table.picture_count; ++i) EXPECT_EQ(picture_table.records[i].selected, 0) << i;
  SelectEveryPicture(state, true);
  for (int i = 0; i < picture_table.picture_count; ++i) EXPECT_EQ(picture_table.records[i].selected, 1) << i;
  EXPECT_EQ(state.selection_counter, "04/04");
}

TEST(BrowseRules, CellsDescribeTheirItems) {
  FillTable(1, 1);  // P C f f
  // Item 0 is the photo, so its frame shows as unselected; item 1 is the clip, whose start sits at
  // record 1.
  Deselect(0);
  BrowseState state = FreshBrowseState(false);
  ASSERT_TRUE(ApplyDownload(state));
  const CellLook photo = DescribeCell(state, 0);
  EXPECT_TRUE(photo.occupied);
  EXPECT_EQ(photo.record, 0);
  EXPECT_FALSE(photo.clip);
  EXPECT_EQ(CellFrameColour(photo), kUnselectedFrame);
  const CellLook clip = DescribeCell(state, 1);
  EXPECT_EQ(clip.record, 1);
  EXPECT_TRUE(clip.clip);
  EXPECT_EQ(CellFrameColour(clip), kSelectedFrame);
  // Cell 2 holds no item because the table has only two, and cell 9 lies past the nine cells of a
  // page; an empty cell draws the unselected frame.
  EXPECT_FALSE(DescribeCell(state, 2).occupied);
  EXPECT_EQ(CellFrameColour(DescribeCell(state, 2)), kUnselectedFrame);
  EXPECT_FALSE(DescribeCell(state, 9).occupied);
  // A negative cell maps to no item, which is -1.
  EXPECT_EQ(CellItem(state, -1), -1);
}

TEST(BrowseRules, TransferTurnsItsButtonsOffUntilTheNextSelectionChange) {
  FillTable(3, 0);
  BrowseState state = FreshBrowseState(false);
  ASSERT_TRUE(ApplyDownload(state));
  // BeginTransfer turns transfer and save off, and the next selection change through ToggleCell
  // turns them back on.
  BeginTransfer(state);
  EXPECT_FALSE(ButtonEnabled(state, MainControlId::kTransferButton));
  EXPECT_FALSE(ButtonEnabled(state, MainControlId::kSaveButton));
  ASSERT_TRUE(ToggleCell(state, 0));
  EXPECT_TRUE(ButtonEnabled(state, MainControlId::kTransferButton));
  EXPECT_TRUE(ButtonEnabled(state, MainControlId::kSaveButton));
}

TEST(BrowseRules, LauncherModeNeverEnablesTheTransferButton) {
  BrowseState state = FreshBrowseState(true);
  // In launcher mode a request to enable transfer is ignored, while save enables as usual.
  EnableButton(state, MainControlId::kTransferButton, true);
  EXPECT_FALSE(ButtonEnabled(state, MainControlId::kTransferButton));
  EnableButton(state, MainControlId::kSaveButton, true);
  EXPECT_TRUE(ButtonEnabled(state, MainControlId::kSaveButton));
  // 119 lies just below the button range that starts at 120, so it is ignored and reads as
  // disabled.
  EnableButton(state, static_cast<MainControlId>(119), true);  // not a button: ignored
  EXPECT_FALSE(ButtonEnabled(state, static_cast<MainControlId>(119)));
}

}  // namespace
