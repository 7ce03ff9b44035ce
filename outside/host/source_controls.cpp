#include "source_controls.h"

#include <QString>
#include <QWidget>

QWidget* FindSourceControl(QWidget* source_window, int id) {
  // The cells carry their template names, the other controls their ids.
  const bool cell = id >= kFirstCellId && id < kFirstCellId + kCellCount;
  const QString name = cell ? QString("Picture%1").arg(id - kFirstCellId) : QString::number(id);
  return source_window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}
