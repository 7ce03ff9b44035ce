#include "platform/message_box.h"

#include "platform/unattended.h"

namespace {

MessageBoxUi* message_box_ui = nullptr;

}  // namespace

void InstallMessageBoxUi(MessageBoxUi* ui) { message_box_ui = ui; }

MessageAnswer ShowMessageBox(void* owner, std::string_view caption, std::string_view text,
                             MessageButtons buttons, MessageIcon icon) {
  const MessageAnswer safe_answer = buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  if (auto log = UnattendedLogPath()) {
    AppendUnattendedRecord(*log, caption, text, buttons == MessageButtons::YesNo ? "YesNo" : "OK",
                           safe_answer == MessageAnswer::No ? "No" : "OK");
    return safe_answer;
  }
  if (message_box_ui == nullptr) return safe_answer;
  return message_box_ui->Ask(owner, caption, text, buttons, icon);
}
