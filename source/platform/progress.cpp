#include "platform/progress.h"

namespace {

class NoProgressUi final : public ProgressUi {
 public:
  void Open(void*) override {}
  void Close() override {}
  void Begin(int) override {}
  void Step() override {}
  void* Window() override { return nullptr; }
  bool Pump(void*) override { return false; }
};

NoProgressUi no_progress_ui;
ProgressUi* progress_ui = &no_progress_ui;

}  // namespace

void InstallProgressUi(ProgressUi* ui) { progress_ui = ui != nullptr ? ui : &no_progress_ui; }

void OpenProgressDialog(void* owner) { progress_ui->Open(owner); }
void CloseProgressDialog() { progress_ui->Close(); }
void ProgressBegin(int total) { progress_ui->Begin(total); }
void ProgressStep() { progress_ui->Step(); }
void* ProgressDialogWindow() { return progress_ui->Window(); }
bool PumpMessages(void* dialog) { return progress_ui->Pump(dialog); }
