/*
 * Rules of the main window's browsing, kept in a BrowseState and read from the global picture
 * table. Items are shown nine to a page from page_start. Page turns, toggles, downloads and
 * select-all change the table or the state, then recompute counters, cell enabling and button
 * enabling. EnableButton is the single writer of button_enabled, so launcher mode keeps the
 * transfer button off.
 */
#include "ui/rules/browse_rules.h"

#include <cstdio>

#include "camera/picture_table.h"
#include "resources/dialog_templates.h"

namespace {

constexpr int kPageSize = kCellCount;

std::string TwoCounts(int first, int second) {
  char text[32];
  // For 3 and 12 the text is "03/12"; numbers above 99 just print wider.
  std::snprintf(text, sizeof text, "%02d/%02d", first, second);
  return text;
}

std::string TemplateText(MainControlId id) {
  for (const DialogControl& control : kMainWindowControls) {
    // The first of the control's texts, or empty when the template has no such control.
    if (control.id == ControlNumber(id)) return std::string(control.text[0]);
  }
  return {};
}

// A negative item count is treated as no items.
int ItemCount() { return picture_table.item_count > 0 ? picture_table.item_count : 0; }

void AfterPageChange(BrowseState& state) {
  RedrawPage(state);
  UpdateCounters(state);
}

}  // namespace

BrowseState FreshBrowseState(bool launcher_mode) {
  BrowseState state;
  state.launcher_mode = launcher_mode;
  for (const DialogControl& control : kMainWindowControls) {
    if (IsPictureButtonId(control.id)) {
      // Starts from each picture button's template flag, passed through EnableButton so launcher
      // mode applies.
      EnableButton(state, PictureButtonControl(PictureButtonIndex(control.id)), control.enabled);
    }
  }
  state.page_counter = TemplateText(MainControlId::kPageCounter);
  state.selection_counter = TemplateText(MainControlId::kSelectionCounter);
  return state;
}

bool ButtonEnabled(const BrowseState& state, MainControlId id) {
  // False for any id that is not a picture button.
  return IsPictureButtonId(ControlNumber(id)) && state.button_enabled[PictureButtonIndex(ControlNumber(id))];
}

void EnableButton(BrowseState& state, MainControlId id, bool enabled) {
  if (!IsPictureButtonId(ControlNumber(id))) return;
  if (id == MainControlId::kTransferButton && state.launcher_mode) enabled = false;
  state.button_enabled[PictureButtonIndex(ControlNumber(id))] = enabled;
}

int CellItem(const BrowseState& state, int cell) {
  if (cell < 0 || cell >= kCellCount) return -1;
  // With page_start 9, cell 2 holds item 11, or -1 when there are 11 or fewer items.
  const int k = state.page_start + cell;
  return k < ItemCount() ? k : -1;
}

CellLook DescribeCell(const BrowseState& state, int cell) {
  CellLook look;
  const int k = CellItem(state, cell);
  if (k < 0) return look;
  // Items map to table records through FindItem; a negative result shows the cell as empty.
  const int record = FindItem(k, nullptr);
  if (record < 0) return look;
  const PictureRecord& r = picture_table.records[record];
  look.occupied = true;
  look.record = record;
  look.clip = r.kind == kPictureClipStart;
  look.selected = r.selected != 0;
  return look;
}

void UpdateCounters(BrowseState& state) {
  // Pages are rounded up: page_start 9 with 20 items gives "02/03". With no items it reads
  // "01/00".
  state.page_counter = TwoCounts(state.page_start / kPageSize + 1, (ItemCount() + kPageSize - 1) / kPageSize);
  state.selection_counter = TwoCounts(CountSelected(nullptr, nullptr), ItemCount());
}

void RedrawPage(BrowseState& state) {
  for (int cell = 0; cell < kCellCount; ++cell) state.cell_enabled[cell] = CellItem(state, cell) >= 0;
}

void SetSelectionButtons(BrowseState& state) {
  const bool any = CountSelected(nullptr, nullptr) > 0;
  EnableButton(state, MainControlId::kSaveButton, any);
  EnableButton(state, MainControlId::kTransferButton, any);
}

bool ApplyDownload(BrowseState& state) {
  // With no items the state is left as it was.
  if (ItemCount() == 0) return false;
  state.page_start = 0;
  EnableButton(state, MainControlId::kEditImageButton, true);
  EnableButton(state, MainControlId::kTransferButton, true);
  EnableButton(state, MainControlId::kSaveButton, true);
  EnableButton(state, MainControlId::kSelectAllButton, true);
  UpdateCounters(state);
  // Next page is enabled only when a second page exists; previous page is not touched here.
  if (ItemCount() > kPageSize) EnableButton(state, MainControlId::kNextPageButton, true);
  RedrawPage(state);
  return true;
}

PageTurn PreviousPage(BrowseState& state) {
  if (ItemCount() == 0) return PageTurn::kNoItems;
  PageTurn turn = PageTurn::kMoved;
  if (state.page_start >= kPageSize) {
    state.page_start -= kPageSize;
  } else {
    // Wraps to the last page's start: with 20 items, 19 / 9 * 9 = 18.
    state.page_start = (ItemCount() - 1) / kPageSize * kPageSize;
    turn = PageTurn::kWrapped;
  }
  AfterPageChange(state);
  return turn;
}

PageTurn NextPage(BrowseState& state) {
  if (ItemCount() == 0) return PageTurn::kNoItems;
  PageTurn turn = PageTurn::kMoved;
  // With 20 items, start 9 moves to 18; from 18 the next start 27 is past the end, so it wraps to
  // 0.
  if (state.page_start + kPageSize < ItemCount()) {
    state.page_start += kPageSize;
  } else {
    state.page_start = 0;
    turn = PageTurn::kWrapped;
  }
  AfterPageChange(state);
  return turn;
}

bool ToggleCell(BrowseState& state, int cell) {
  const CellLook look = DescribeCell(state, cell);
  if (!look.occupied) return false;
  PictureRecord& r = picture_table.records[look.record];
  r.selected = r.selected ? 0 : 1;
  UpdateCounters(state);
  SetSelectionButtons(state);
  return true;
}

Command SelectAllOrNoneCommand() {
  int selected = 0;
  // Counts selected items through their records; with no items both counts are 0, so the button
  // gives kSelectNone.
  for (int k = 0; k < ItemCount(); ++k) {
    const int record = FindItem(k, nullptr);
    if (record >= 0 && picture_table.records[record].selected) ++selected;
  }
  return selected == ItemCount() ? Command::kSelectNone : Command::kSelectAll;
}

void SelectEveryPicture(BrowseState& state, bool selected) {
  // picture_count is clamped to 0..kMaxPictures, and records are taken by index, not through
  // FindItem.
  const int n = picture_table.picture_count < 0            ? 0
                : picture_table.picture_count > kMaxPictures ? kMaxPictures
                                                             : picture_table.picture_count;
  for (int i = 0; i < n; ++i) picture_table.records[i].selected = selected ? 1 : 0;
  EnableButton(state, MainControlId::kTransferButton, selected);
  EnableButton(state, MainControlId::kSaveButton, selected);
  UpdateCounters(state);
}

void BeginTransfer(BrowseState& state) {
  // Only these two buttons are turned off; the next selection change turns them on again.
  EnableButton(state, MainControlId::kTransferButton, false);
  EnableButton(state, MainControlId::kSaveButton, false);
}
