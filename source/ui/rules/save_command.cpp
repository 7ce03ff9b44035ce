/*
 * Runs the save as a fixed sequence: count the selection, choose the target, turn off the transfer
 * and save buttons, open the progress dialog, save through export, close the dialog, bring the
 * buttons back and report. AskingSave connects export's hooks to the window: the replace question,
 * the wait cursor while a clip is written, and one progress step per file. The closing message is
 * chosen from the SaveReport alone.
 */
#include "ui/rules/save_command.h"

#include <cstdint>
#include <cstring>

#include "camera/picture_table.h"
#include "export/save_target.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/plain_files.h"
#include "platform/progress.h"
#include "platform/save_dialog.h"
#include "resources/control_ids.h"
#include "resources/language_state.h"
#include "resources/strings.h"

namespace {

// The pause that lets the user see the full counter before the dialog goes.
constexpr uint32_t kProgressLingerMs = 250;

// Text in the language chosen in the shared language state, limited to max_chars.
std::string Text(StringId id, std::size_t max_chars) {
  return ResourceText(id, language_state.language_offset, max_chars);
}

std::string Caption() { return Text(StringId::kSavePhotos, kMessageCaptionChars); }

// The replace question, the windows pumped first; it belongs to the progress
// dialog, which is in front.
class AskingSave final : public SaveHooks {
 public:
  explicit AskingSave(SaveWindow& window) : window_(window) {}

  bool ReplaceExisting(const std::string& path) override {
    PumpMessages();
    const std::string question = FillFormat(Text(StringId::kReplaceQuestion, kMessageFormatChars), {PathText(path)});
    // Any answer other than Yes returns false.
    return ShowMessageBox(ProgressDialogWindow(), Caption(), question, MessageButtons::YesNo,
                          MessageIcon::Question) == MessageAnswer::Yes;
  }
  void WritingClip(bool on) override { window_.ShowWaitCursor(on); }
  void FileDone() override { ProgressStep(); }

 private:
  SaveWindow& window_;
};

// Why a file failed, in the system's words where the system gave any.
std::string Reason(const SavedFile& file) {
  // A nonzero system error code becomes its text through strerror; otherwise the generic
  // unreadable text is used.
  if (file.error != 0) return std::strerror(file.error);
  return Text(StringId::kPictureUnreadable, kMessageTextChars);
}

}  // namespace

SaveType SaveTypeOfFilter(int filter_index) {
  return filter_index == kSaveFilterJpeg ? SaveType::kJpeg : SaveType::kBmp;
}

bool ChooseSaveTarget(WindowRef owner) {
  SaveDialogChoice choice;
  // Short-circuit evaluation: a cancelled dialog never reaches ApplySavePath, and a path it
  // rejects also gives false.
  return ShowSaveDialog(owner, &choice) &&
         ApplySavePath(choice.path, SaveTypeOfFilter(choice.filter_index), &save_target);
}

void TellSaveOutcome(WindowRef owner, const SaveReport& report) {
  // Only the first failure is named, while the counts cover the whole report, e.g. 3 saved and 1
  // failed.
  if (const SavedFile* failed = report.FirstFailure()) {
    const std::string text =
        FillFormat(Text(StringId::kNotSaved, kMessageFormatChars),
                   {std::to_string(report.Count(FileResult::kSaved)), std::to_string(report.Count(FileResult::kFailed)),
                    PathText(failed->path), Reason(*failed)});
    ShowMessageBox(owner, Caption(), text, MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  // When nothing failed and nothing was saved, no message is shown.
  if (report.Count(FileResult::kSaved) > 0) {
    ShowMessageBox(owner, Caption(), Text(StringId::kSavedCompletely, kSavedTextChars), MessageButtons::Ok,
                   MessageIcon::Information);
  }
}

void SaveSelectedPictures(SaveWindow& window) {
  uint16_t photos = 0;
  uint16_t clips = 0;
  // Counted before the dialog, so the progress total is the selection at the time of the click.
  CountSelected(&photos, &clips);
  // Cancelling leaves the buttons as they were.
  if (!ChooseSaveTarget(window.DialogOwner())) return;

  window.EnableButton(MainControlId::kTransferButton, false);
  window.EnableButton(MainControlId::kSaveButton, false);
  OpenProgressDialog(window.DialogOwner());
  ProgressBegin(photos + clips);
  PumpMessages();

  AskingSave asking(window);
  const SaveReport report = SaveSelection(save_target, asking);

  // Only a dialog that still exists lingers 250 ms and is closed.
  if (ProgressDialogWindow() != nullptr) {
    SleepMs(kProgressLingerMs);
    CloseProgressDialog();
  }
  window.EnableButton(MainControlId::kSaveButton, true);
  // In launcher mode the transfer button stays off.
  if (!window.LauncherMode()) window.EnableButton(MainControlId::kTransferButton, true);
  // The report comes after the buttons are back.
  TellSaveOutcome(window.DialogOwner(), report);
}
