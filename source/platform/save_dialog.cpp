/*
 * Answers the save question from SNAPSRC_SAVE_AS when an unattended log path is set, and from the
 * installed dialog otherwise. The chosen filter is kept in save_dialog_state for the next time.
 */
#include "platform/save_dialog.h"

#include <cstdlib>

#include "platform/ui_services.h"
#include "platform/unattended.h"

SaveDialogState save_dialog_state;

void ResetSaveDialogState() { save_dialog_state = SaveDialogState{}; }

bool ParseSaveAsAnswer(std::string_view value, SaveDialogChoice* choice) {
  int filter = kSaveFilterJpeg;
  // The type follows the last ";" only when it is one of the two names, so a
  // path that happens to hold a ";" still works.
  const std::size_t semicolon = value.rfind(';');
  if (semicolon != std::string_view::npos) {
    std::string_view type = value.substr(semicolon + 1);
    // For example, "out;bmp" gives the path out with the BMP filter, while "a;b" keeps the whole
    // text as the path with JPG.
    if (type == "bmp" || type == "BMP") {
      filter = kSaveFilterBmp;
      value = value.substr(0, semicolon);
    } else if (type == "jpg" || type == "JPG") {
      value = value.substr(0, semicolon);
    }
  }
  // This is checked after the split, so ";jpg" on its own leaves an empty path and cancels.
  if (value.empty() || choice == nullptr) return false;
  choice->path.assign(value);
  choice->filter_index = filter;
  return true;
}

bool ShowSaveDialog(WindowRef owner, SaveDialogChoice* choice) {
  if (choice == nullptr) return false;
  if (UnattendedLogPath()) {
    const char* answer = std::getenv("SNAPSRC_SAVE_AS");
    if (answer == nullptr || !ParseSaveAsAnswer(answer, choice)) return false;
  } else if (!InstalledUiServices().save_dialog.Ask(owner, choice)) {
    return false;
  }
  save_dialog_state.filter_index = choice->filter_index;
  return true;
}
