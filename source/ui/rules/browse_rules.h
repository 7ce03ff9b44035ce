// Pages, selection, counters and the enabling of the window's controls, as
// plain functions of the picture table. The window keeps a BrowseState by
// value, runs a rule for each command and then shows the state as it is.
// Qt-free.
#pragma once

#include <string>

#include "ui/rules/command.h"

struct BrowseState {
  int page_start = 0;  // item in the first cell; a multiple of 9
  bool launcher_mode = false;
  bool button_enabled[kPictureButtonCount] = {};  // 120..127
  bool cell_enabled[kCellCount] = {};
  std::string page_counter;       // control 129
  std::string selection_counter;  // control 131
};

// The window as it starts: the template's enabled buttons (120, 121, 122,
// 124), disabled cells and the counters' template text.
BrowseState FreshBrowseState(bool launcher_mode);

bool ButtonEnabled(const BrowseState& state, MainControlId id);
// The transfer button stays disabled in launcher mode whoever asks.
void EnableButton(BrowseState& state, MainControlId id, bool enabled);

// The item cell `cell` shows, or -1 when the cell is empty.
int CellItem(const BrowseState& state, int cell);

// What a cell shows: empty, or an item with its record, kind and selection.
struct CellLook {
  bool occupied = false;
  int record = -1;
  bool clip = false;
  bool selected = false;
};
CellLook DescribeCell(const BrowseState& state, int cell);

struct Rgb {
  int red;
  int green;
  int blue;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kEmptyCellFill{0, 0, 96};
constexpr Rgb kUnselectedFrame{64, 64, 64};
constexpr Rgb kSelectedFrame{255, 64, 64};
constexpr int kCellFrameWidth = 2;

inline Rgb CellFrameColour(const CellLook& look) { return look.selected ? kSelectedFrame : kUnselectedFrame; }

// "%02d/%02d" of the page and of the selected items.
void UpdateCounters(BrowseState& state);

// The occupied cells enabled, the empty ones disabled (Command::kRedrawPage).
void RedrawPage(BrowseState& state);

// 127 when a photo or clip is selected; 123 too, unless in launcher mode.
void SetSelectionButtons(BrowseState& state);

// After a download: false (nothing changed) when it left no items; otherwise
// the first page, the browsing buttons, the counters and the cells.
bool ApplyDownload(BrowseState& state);

enum class PageTurn {
  kMoved,    // to the neighbouring page
  kWrapped,  // past the end: beep, and on to the other end
  kNoItems,  // beep, nothing changes
};
// On kMoved and kWrapped the page changed: counters and cells are set, and the
// caller empties its thumbnails.
PageTurn PreviousPage(BrowseState& state);
PageTurn NextPage(BrowseState& state);
inline bool PageTurnBeeps(PageTurn turn) { return turn != PageTurn::kMoved; }

// Flips the selection of the item in `cell`; false (nothing changes) for an
// empty cell. Counters and buttons follow.
bool ToggleCell(BrowseState& state, int cell);

// The command the select-all button sends: Command::kSelectNone when every
// item is selected, Command::kSelectAll otherwise.
Command SelectAllOrNoneCommand();

// Sets or clears `selected` on every record (clip frames included); counters
// and buttons follow.
void SelectEveryPicture(BrowseState& state, bool selected);

// The transfer and save buttons go off until the next selection change.
void BeginTransfer(BrowseState& state);
