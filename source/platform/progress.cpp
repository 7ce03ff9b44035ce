/*
 * Each progress call forwards to the ProgressUi installed at the moment of the call, so a change
 * of installation takes effect at once.
 */
#include "platform/progress.h"

#include "platform/ui_services.h"

void OpenProgressDialog(WindowRef owner) { InstalledUiServices().progress.Open(owner); }
void CloseProgressDialog() { InstalledUiServices().progress.Close(); }
void ProgressBegin(int total) { InstalledUiServices().progress.Begin(total); }
void ProgressStep() { InstalledUiServices().progress.Step(); }
WindowRef ProgressDialogWindow() { return InstalledUiServices().progress.Window(); }
bool PumpMessages() { return InstalledUiServices().progress.Pump(); }
