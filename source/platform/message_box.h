// Modal message boxes. With SNAPSRC_UNATTENDED=<file> no box is shown: each one
// is appended to the file as a line "caption<TAB>text<TAB>buttons<TAB>answer" and
// answered without destroying anything (OK; No to a question). The window
// layer installs what shows a real box (platform/ui_services.h); with nothing
// installed (a program without windows) every box takes that same safe answer.
#pragma once

#include <string_view>

#include "platform/window_ref.h"

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Yes, No };

class MessageBoxUi {
 public:
  virtual ~MessageBoxUi() = default;
  // Shows the box and waits for the person's answer.
  virtual MessageAnswer Ask(WindowRef owner, std::string_view caption, std::string_view text,
                            MessageButtons buttons, MessageIcon icon) = 0;
};

// `owner` is a window of this process or none; anything else is ignored.
MessageAnswer ShowMessageBox(WindowRef owner, std::string_view caption, std::string_view text,
                             MessageButtons buttons, MessageIcon icon = MessageIcon::None);
