// The warning sound (a page button with nowhere to go). With
// SNAPSRC_UNATTENDED=<file> every beep is also written to the file as the
// line "(beep)<TAB><TAB><TAB>", so automation sees what a person would hear.
#pragma once

class BeepSound {
 public:
  virtual ~BeepSound() = default;
  virtual void Play() = 0;
};

void Beep();

// The caption field of a beep's line in the unattended log.
constexpr char kBeepRecord[] = "(beep)";
