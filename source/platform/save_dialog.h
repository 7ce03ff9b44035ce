// The save-file dialog of the "Save photos" command, behind a Qt-free
// interface: export code asks for a path and a file type and never sees Qt.
// The window layer installs the real dialog (platform/ui_services.h); with
// none installed every question is cancelled.
//
// With SNAPSRC_UNATTENDED set no dialog opens: the answer comes from
// SNAPSRC_SAVE_AS=<path>[;bmp|;jpg] (JPG when no type is given), and an unset
// or empty SNAPSRC_SAVE_AS cancels.
#pragma once

#include <string>
#include <string_view>

#include "platform/window_ref.h"

// The filters, in their order; the filter index counts from 1.
constexpr int kSaveFilterJpeg = 1;
constexpr int kSaveFilterBmp = 2;
constexpr const char* kSaveDialogFilters[] = {"JPG File (*.jpg)", "BMP File (*.bmp)"};
// What each filter shows of the folder, in the same order.
constexpr const char* kSaveDialogPatterns[] = {"*.jpg", "*.bmp"};
// The file-name field's text every time the dialog opens.
constexpr char kSaveDialogFileName[] = "photo";

struct SaveDialogChoice {
  std::string path;      // as the dialog returned it, "/" separators
  int filter_index = 0;  // kSaveFilterJpeg or kSaveFilterBmp
};

// What the dialog keeps while the source is loaded: the last filter chosen.
struct SaveDialogState {
  int filter_index = kSaveFilterJpeg;
};

extern SaveDialogState save_dialog_state;
void ResetSaveDialogState();

// Reads an unattended answer "<path>[;bmp|;jpg]"; false (cancel) for an empty
// path or an unknown type.
bool ParseSaveAsAnswer(std::string_view value, SaveDialogChoice* choice);

class SaveDialogUi {
 public:
  virtual ~SaveDialogUi() = default;
  // Shows the dialog and fills `choice`; false when the person cancelled.
  virtual bool Ask(WindowRef owner, SaveDialogChoice* choice) = 0;
};

// Asks for the save target, owned by `owner` (a window of this process, else
// none). True when the user confirmed; the choice is then filled and its filter
// becomes the one the dialog starts with next time. The dialog asks no
// overwrite question of its own.
bool ShowSaveDialog(WindowRef owner, SaveDialogChoice* choice);
