#include "platform/win32/message_box_win32.h"

#include <windows.h>

#include <string>

namespace {

// Only a window of this process may own the box; anything else the host
// passed is no window of ours and is not touched.
HWND OwnWindow(void* owner) {
  auto window = static_cast<HWND>(owner);
  if (window == nullptr || !IsWindow(window)) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() ? window : nullptr;
}

UINT IconStyle(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return MB_ICONINFORMATION;
    case MessageIcon::Warning: return MB_ICONWARNING;
    case MessageIcon::Error: return MB_ICONERROR;
    case MessageIcon::Question: return MB_ICONQUESTION;
    case MessageIcon::None: break;
  }
  return 0;
}

}  // namespace

MessageAnswer Win32MessageBoxes::Ask(void* owner, std::string_view caption, std::string_view text,
                                     MessageButtons buttons, MessageIcon icon) {
  const std::string caption_text(caption);
  const std::string body(text);
  const UINT style = (buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK) | IconStyle(icon);
  const int answer = MessageBoxA(OwnWindow(owner), body.c_str(), caption_text.c_str(), style);
  if (buttons == MessageButtons::YesNo) return answer == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
  return MessageAnswer::Ok;
}
