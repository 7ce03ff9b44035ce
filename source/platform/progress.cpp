#include "platform/progress.h"

#include "platform/ui_services.h"

void OpenProgressDialog(void* owner) { InstalledUiServices().progress.Open(owner); }
void CloseProgressDialog() { InstalledUiServices().progress.Close(); }
void ProgressBegin(int total) { InstalledUiServices().progress.Begin(total); }
void ProgressStep() { InstalledUiServices().progress.Step(); }
void* ProgressDialogWindow() { return InstalledUiServices().progress.Window(); }
bool PumpMessages() { return InstalledUiServices().progress.Pump(); }
