// The "Save photos" command the main window's save button runs: the save
// dialog, the transfer and save buttons off while it runs, the progress
// dialog, the question before a file is replaced, and the closing message.
// The files themselves are written by export (export/save_selection.h), which
// reports file by file what became of them. Qt-free.
#pragma once

#include <string>

#include "export/save_selection.h"
#include "platform/window_ref.h"
#include "resources/control_ids.h"

// What the command needs of the main window.
class SaveWindow {
 public:
  virtual ~SaveWindow() = default;
  // The window that owns the dialogs and messages.
  virtual WindowRef DialogOwner() = 0;
  virtual void EnableButton(MainControlId id, bool enabled) = 0;
  virtual bool LauncherMode() = 0;
  // The wait cursor, on while a clip file is written.
  virtual void ShowWaitCursor(bool on) = 0;
};

// The whole command.
void SaveSelectedPictures(SaveWindow& window);

// The photos' file type the dialog's filter chooses: kSaveFilterJpeg is JPEG,
// any other index BMP.
SaveType SaveTypeOfFilter(int filter_index);

// Opens the save dialog owned by `owner`; true and `save_target` filled when
// the user confirmed a path the rule accepts, false otherwise.
bool ChooseSaveTarget(WindowRef owner);

// The closing message: when any file failed, one warning that counts the
// saved and the failed files and names the first failure with its reason;
// otherwise "Files are saved completely." when anything was written; nothing
// when every file was kept.
void TellSaveOutcome(WindowRef owner, const SaveReport& report);
