/*
 * Keeps the progress counts and derives from them the counter text and the bar's range and
 * position, along with the template's size and the centring on screen.
 */
#include "ui/rules/progress_layout.h"

#include <algorithm>
#include <cstdio>

void CountBegin(ProgressState& state, int total) {
  state.done = 0;
  state.total = total;
}

void CountStep(ProgressState& state) {
  // Stops at the largest 32-bit int, so done cannot overflow.
  if (state.done < 0x7FFFFFFF) ++state.done;
}

std::string ProgressCounterText(const ProgressState& state) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", state.done, state.total);
  return text;
}

int ProgressBarMaximum(const ProgressState& state) { return std::max(state.total, 0); }

int ProgressBarPosition(const ProgressState& state) {
  // E.g. done 7 and total 5 give position 5, and total -1 gives maximum 0 and position 0.
  return std::clamp(state.done, 0, ProgressBarMaximum(state));
}

const DialogTemplate& ProgressTemplate() { return *FindDialogTemplate(kProgressDialogTemplate, nullptr); }

ControlRect ProgressDialogSize() { return {0, 0, ProgressTemplate().width, ProgressTemplate().height}; }

ControlRect CentredOnScreen(int screen_width, int screen_height, int width, int height) {
  return {(screen_width - width) / 2, (screen_height - height) / 2, width, height};
}
