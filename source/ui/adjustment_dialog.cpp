/*
 * Gives RunAdjustmentDialog a body that does nothing with the window it receives.
 */
#include "ui/adjustment_dialog.h"

void RunAdjustmentDialog(QWidget*) {}
