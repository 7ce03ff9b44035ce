#include "source_controls.h"

#include <QString>
#include <QWidget>

QWidget* FindSourceControl(QWidget* source_window, int id) {
  for (QWidget* child : source_window->findChildren<QWidget*>()) {
    if (child->objectName() == QString::number(id)) return child;
  }
  return nullptr;
}
