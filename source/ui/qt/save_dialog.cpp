/*
 * Sets up a Qt save dialog with the command's filters, the remembered filter and the default name,
 * and turns an accepted answer into a path and a filter number counted from 1.
 */
#include "platform/save_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/qt/qt_host.h"
#include "ui/qt/save_dialog.h"

void ConfigureSaveDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The command asks before each file it replaces; a question here would ask
  // about a name ("photo.jpg") that is never written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList filters;
  for (const char* filter : kSaveDialogFilters) filters << QString::fromLatin1(filter);
  dialog.setNameFilters(filters);
  int index = save_dialog_state.filter_index;
  // Filter numbers count from 1, so a remembered number outside 1..filters.size(), such as 0,
  // falls back to the JPEG filter.
  if (index < 1 || index > filters.size()) index = kSaveFilterJpeg;
  dialog.selectNameFilter(filters[index - 1]);
  dialog.selectFile(QString::fromLatin1(kSaveDialogFileName));
}

namespace {

class QtSaveDialogUi final : public SaveDialogUi {
 public:
  bool Ask(WindowRef owner, SaveDialogChoice* choice) override {
    if (!EnsureQtApplication()) return false;
    QFileDialog dialog(TrustedWidget(owner));
    ConfigureSaveDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return false;
    // indexOf gives -1 for a filter that is not in the list; that becomes 0 here and is stored as
    // JPEG below.
    const int index = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    choice->path = files.first().toStdString();
    choice->filter_index = index == kSaveFilterBmp ? kSaveFilterBmp : kSaveFilterJpeg;
    return true;
  }
};

}  // namespace

SaveDialogUi* QtSaveDialog() {
  // One function-local instance, made on the first call and returned by every later call.
  static QtSaveDialogUi dialog;
  return &dialog;
}
