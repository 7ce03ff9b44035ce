/*
 * Turns outcomes of the camera and the source into message boxes through the platform's message
 * box. Texts come from the resources in the current language, and the camera's messages use an
 * empty caption. Source errors carry their own fixed caption.
 */
#include "ui/rules/camera_messages.h"

#include <string>

#include "platform/message_box.h"
#include "resources/language_state.h"
#include "resources/strings.h"

namespace {

void Tell(WindowRef owner, const std::string& text, MessageIcon icon) {
  ShowMessageBox(owner, "", text, MessageButtons::Ok, icon);
}

std::string Text(StringId id) { return ResourceText(id, language_state.language_offset, kMessageTextChars); }

}  // namespace

void TellOpenFailure(WindowRef owner, OpenFailure failure) {
  // A camera another program is using cannot be opened here: that is the
  // open failing, told as it always was.
  if (failure == OpenFailure::NotFound || failure == OpenFailure::Busy) {
    // A busy camera and a missing one get the same error box; failures other than these and
    // NoPictures show nothing.
    Tell(owner, Text(StringId::kCameraNotFound), MessageIcon::Error);
  }
  if (failure == OpenFailure::NoPictures) TellNoPictures(owner);
}

void TellNoPictures(WindowRef owner) { Tell(owner, Text(StringId::kNoPhotoInCamera), MessageIcon::Warning); }

void TellNoStore(WindowRef owner) { Tell(owner, Text(StringId::kNoRoomForPhotos), MessageIcon::Warning); }

void TellSourceError(WindowRef owner, std::string_view text) {
  ShowMessageBox(owner, "Sample Source Error", text, MessageButtons::Ok, MessageIcon::Error);
}

void TellDownloadStoppedEarly(WindowRef owner, int arrived) {
  // The resource text is filled with the count as its one argument.
  Tell(owner, FillFormat(Text(StringId::kDownloadStoppedEarly), {std::to_string(arrived)}), MessageIcon::Warning);
}
