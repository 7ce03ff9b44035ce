#include "platform/win32/message_box_win32.h"

#include <windows.h>

#include "platform/win32/own_window.h"
#include "platform/win32/wide_text.h"

namespace {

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

MessageAnswer Win32MessageBoxes::Ask(WindowRef owner, std::string_view caption, std::string_view text,
                                     MessageButtons buttons, MessageIcon icon) {
  const std::wstring caption_text = WideFromUtf8(caption);
  const std::wstring body = WideFromUtf8(text);
  const UINT style = (buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK) | IconStyle(icon);
  // A box with no caption of its own gets the system's ("Error"), not an
  // empty title bar. The box's module is user32's own: Wine reads a null
  // caption as string 0 of that module, which in the host's program could
  // be any text of the host's.
  MSGBOXPARAMSW box{};
  box.cbSize = sizeof box;
  box.hwndOwner = OwnWindow(owner);
  box.hInstance = GetModuleHandleW(L"user32.dll");
  box.lpszText = body.c_str();
  box.lpszCaption = caption_text.empty() ? nullptr : caption_text.c_str();
  box.dwStyle = style;
  const int answer = MessageBoxIndirectW(&box);
  if (buttons == MessageButtons::YesNo) return answer == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
  return MessageAnswer::Ok;
}
