// The progress dialog's rules, apart from the widget: its counting, its
// counter text, and where template 104 puts it.
#pragma once

#include <string>

#include "resources/dialog_templates.h"

// ---- Counting ---------------------------------------------------------------

struct ProgressState {
  int done = 0;   // pictures finished since the last ProgressBegin
  int total = 0;  // pictures announced by the last ProgressBegin
};

void CountBegin(ProgressState& state, int total);  // done := 0, total remembered
void CountStep(ProgressState& state);              // done := done + 1, beyond total too

// "%d/%d" of done and total, as counted.
std::string ProgressCounterText(const ProgressState& state);

// The bar's range is 0..total; a step past the end keeps it full rather than
// wrapping round to empty.
int ProgressBarMaximum(const ProgressState& state);
int ProgressBarPosition(const ProgressState& state);

// ---- Template 104 -------------------------------------------------------------

// The dialog's one description, in dialog units (resources/dialog_templates.h).
const DialogTemplate& ProgressTemplate();

// Its size in dialog units, at 0, 0.
ControlRect ProgressDialogSize();

// Where a window of the given size sits centred on a screen of the given size:
// (screen - window) / 2 on each axis, truncated.
ControlRect CentredOnScreen(int screen_width, int screen_height, int width, int height);
