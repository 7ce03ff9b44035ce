// The error a failing TWAIN handler reports: its text is the core's; how a
// person sees it (the window layer's modal box) is installed from above.
#pragma once

#include <string_view>

#include "abi/twain.h"
#include "platform/window_ref.h"

// The text that follows a handler's prefix for a condition code.
const char* ConditionText(TW_UINT16 condition);

// Tells the user `text`, owned by `owner` (the host's window or none).
using SourceErrorTeller = void (*)(WindowRef owner, std::string_view text);

// Installs how handler errors reach the user; null: they reach nobody.
void InstallSourceErrorTeller(SourceErrorTeller teller);

// Tells prefix + condition text, owned by the owner window.
void ShowSourceError(const char* prefix, TW_UINT16 condition);

// The usual failure path: set ConditionCode, show the box, return TWRC_FAILURE.
TW_UINT16 FailWithBox(const char* prefix, TW_UINT16 condition);

// A failure the host must not be bothered about with a box.
TW_UINT16 FailSilently(TW_UINT16 condition);
