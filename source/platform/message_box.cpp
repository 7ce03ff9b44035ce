/*
 * Sends a message box either to the unattended log, where it is answered at once, or to the
 * installed box UI.
 */
#include "platform/message_box.h"

#include "platform/ui_services.h"
#include "platform/unattended.h"

MessageAnswer ShowMessageBox(WindowRef owner, std::string_view caption, std::string_view text,
                             MessageButtons buttons, MessageIcon icon) {
  // The answer that destroys nothing: No to a YesNo question, OK otherwise. It is both logged and
  // returned, so unattended runs never wait.
  const MessageAnswer safe_answer = buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  if (auto log = UnattendedLogPath()) {
    AppendUnattendedRecord(*log, caption, text, buttons == MessageButtons::YesNo ? "YesNo" : "OK",
                           safe_answer == MessageAnswer::No ? "No" : "OK");
    return safe_answer;
  }
  return InstalledUiServices().message_boxes.Ask(owner, caption, text, buttons, icon);
}
