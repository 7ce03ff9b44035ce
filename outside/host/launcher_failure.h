// What the launcher says when the camera's window cannot come up. It is
// started from the Start menu or by the camera monitor, where no console is
// there to read: the person gets a message box in the system's language, and
// unattended runs (SNAPSRC_UNATTENDED) get the box's record, as the source
// writes its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct LauncherFailureBox {
  std::string caption;
  std::string text;  // UTF-8, lines broken with "\n"
};

// The box for a Windows language id (Taiwan's Chinese: Traditional; every
// other Chinese: Simplified; the rest: English). `detail` is snapgrab's own
// account of the failure (such as "no source opened (condition 5)"), shown
// below the explanation as it is.
LauncherFailureBox LauncherFailure(std::uint16_t lang_id, std::string_view detail);

// The unattended record of a box with one OK button that was answered OK:
// "caption<TAB>text<TAB>OK<TAB>OK" and a line end, with line breaks and tabs
// inside the fields written as \n, \r and \t.
std::string UnattendedOkRecord(const LauncherFailureBox& box);
