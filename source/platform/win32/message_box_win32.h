// Message boxes with MessageBoxW (the texts are UTF-8), owned by a window of
// this process.
#pragma once

#include "platform/message_box.h"

class Win32MessageBoxes final : public MessageBoxUi {
 public:
  MessageAnswer Ask(WindowRef owner, std::string_view caption, std::string_view text, MessageButtons buttons,
                    MessageIcon icon) override;
};
