/*
 * Fills in the common save dialog from the stored filter choice and a default name, and runs it
 * behind the SaveDialogUi interface. The filter list is built once, from paired name and pattern
 * tables.
 */
#include "ui/win32/save_dialog.h"

#include <commdlg.h>

#include <cstring>
#include <string>

#include "platform/win32/own_window.h"

namespace {

// "name\0pattern\0" per filter and one more "\0" at the end, the common
// dialog's own list format.
const std::string& FilterList() {
  static const std::string list = [] {
    // Keeps the two tables paired entry for entry.
    static_assert(std::size(kSaveDialogFilters) == std::size(kSaveDialogPatterns));
    std::string text;
    for (std::size_t i = 0; i < std::size(kSaveDialogFilters); ++i) {
      text += kSaveDialogFilters[i];
      text += '\0';
      text += kSaveDialogPatterns[i];
      text += '\0';
    }
    // The final zero ends the list; zeros added as characters stay inside the std::string.
    return text + '\0';
  }();
  return list;
}

class Win32SaveDialogUi final : public SaveDialogUi {
 public:
  bool Ask(WindowRef owner, SaveDialogChoice* choice) override {
    char path[kSaveDialogPathRoom];
    OPENFILENAMEA dialog;
    ConfigureSaveDialog(dialog, OwnWindow(owner), path);
    // Cancelling, a dialog error or an empty name all count as no choice.
    if (!GetSaveFileNameA(&dialog) || path[0] == '\0') return false;
    choice->path = path;
    // Any index other than BMP becomes JPEG.
    choice->filter_index = dialog.nFilterIndex == kSaveFilterBmp ? kSaveFilterBmp : kSaveFilterJpeg;
    return true;
  }
};

}  // namespace

void ConfigureSaveDialog(OPENFILENAMEA& dialog, HWND owner, char* path) {
  std::memset(&dialog, 0, sizeof dialog);
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = FilterList().c_str();
  const int index = save_dialog_state.filter_index;
  dialog.nFilterIndex = index == kSaveFilterBmp ? kSaveFilterBmp : kSaveFilterJpeg;
  // strncpy leaves no terminator when the name fills the room, hence the next line.
  std::strncpy(path, kSaveDialogFileName, kSaveDialogPathRoom - 1);
  path[kSaveDialogPathRoom - 1] = '\0';
  dialog.lpstrFile = path;
  dialog.nMaxFile = kSaveDialogPathRoom;
  dialog.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
}

SaveDialogUi* Win32SaveDialog() {
  static Win32SaveDialogUi dialog;
  return &dialog;
}
