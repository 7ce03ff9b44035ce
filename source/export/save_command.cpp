#include "export/save_command.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "camera/picture_table.h"
#include "export/clip_export.h"
#include "export/photo_export.h"
#include "export/save_target.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "resources/language_state.h"
#include "resources/strings.h"

namespace {

// The pause that lets the user see the full counter before the dialog goes.
constexpr uint32_t kProgressLingerMs = 250;

std::string Text(int id, std::size_t max_chars) {
  return ResourceText(id + language_state.language_offset, max_chars);
}

// The resource's one "%s" replaced by `path`; the format comes from our own
// table, but it is treated as text all the same.
std::string WithPath(const std::string& format, const std::string& path) {
  const std::size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + path + format.substr(at + 2);
}

// One file of the command: asked about when it exists, written by `write`,
// counted in `report`, and one step of the progress dialog either way.
template <typename Write>
void SaveOneFile(const std::string& path, SaveReport* report, Write write) {
  switch (ConfirmOverwrite(path)) {
    case OverwriteAnswer::kGoAhead:
      if (write()) {
        ++report->written;
      } else {
        report->Failed(path);
      }
      break;
    case OverwriteAnswer::kCannotReplace:
      report->Failed(path);
      break;
    case OverwriteAnswer::kKeep:
      break;
  }
  ProgressStep();
}

void TellTheOutcome(SaveWindow& window, const SaveReport& report) {
  const std::string caption = Text(kSaveCaptionText, kMessageCaptionChars);
  if (report.failed > 0) {
    const std::string text = WithPath(Text(kNotSavedText, kMessageFormatChars), report.first_failed);
    ShowMessageBox(window.DialogOwner(), caption, text, MessageButtons::Ok, MessageIcon::Warning);
  }
  if (report.written > 0) {
    ShowMessageBox(window.DialogOwner(), caption, Text(kSavedText, kSavedTextChars), MessageButtons::Ok,
                   MessageIcon::Information);
  }
}

}  // namespace

OverwriteAnswer ConfirmOverwrite(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) {
    std::error_code error;
    // Something is there that we may not replace: say so rather than let a
    // rename quietly put a new file over a protected one.
    return std::filesystem::exists(path, error) ? OverwriteAnswer::kCannotReplace : OverwriteAnswer::kGoAhead;
  }
  std::fclose(file);
  PumpMessages();
  const std::string caption = Text(kSaveCaptionText, kMessageCaptionChars);
  const std::string question = WithPath(Text(kReplaceQuestionText, kMessageFormatChars), path);
  const MessageAnswer answer =
      ShowMessageBox(ProgressDialogWindow(), caption, question, MessageButtons::YesNo, MessageIcon::Question);
  return answer == MessageAnswer::Yes ? OverwriteAnswer::kGoAhead : OverwriteAnswer::kKeep;
}

void SaveSelectedPhotos(SaveReport* report) {
  int n = 1;
  for (int i = 0; i < picture_table.picture_count && i < kMaxPictures; ++i) {
    picture_table.current_picture = i;
    const PictureRecord& record = picture_table.records[i];
    if (record.selected == 0 || record.kind != kPicturePhoto) continue;
    const std::string path = PhotoFileName(save_target, n++);
    SaveOneFile(path, report, [&] { return SaveCurrentPhoto(path, save_target.save_type); });
  }
}

void SaveSelectedClips(SaveWindow& window, SaveReport* report) {
  int n = 1;
  for (int i = 0; i < picture_table.picture_count && i < kMaxPictures; ++i) {
    const PictureRecord& record = picture_table.records[i];
    if (record.selected == 0 || record.kind != kPictureClipStart) continue;
    const std::string path = ClipFileName(save_target, n++);
    const int frames = ClipFrameCount(i);
    SaveOneFile(path, report, [&] {
      window.ShowWaitCursor(true);
      const bool saved = SaveClip(i, frames, path);
      window.ShowWaitCursor(false);
      return saved;
    });
    i += frames - 1;
  }
}

void SaveSelectedPictures(SaveWindow& window) {
  uint16_t photos = 0;
  uint16_t clips = 0;
  CountSelected(&photos, &clips);
  if (!ChooseSaveTarget(window.DialogOwner())) return;

  window.EnableButton(kTransferButton, false);
  window.EnableButton(kSaveButton, false);
  OpenProgressDialog(window.DialogOwner());
  ProgressBegin(photos + clips);
  PumpMessages();

  SaveReport report;
  if (clips > 0) SaveSelectedClips(window, &report);
  if (photos > 0) SaveSelectedPhotos(&report);

  if (ProgressDialogWindow() != nullptr) {
    SleepMs(kProgressLingerMs);
    CloseProgressDialog();
  }
  window.EnableButton(kSaveButton, true);
  if (!window.LauncherMode()) window.EnableButton(kTransferButton, true);
  TellTheOutcome(window, report);
}
