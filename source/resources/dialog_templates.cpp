/*
 * Linear lookups in the static dialog tables: a template by resource id together with its language
 * offset, and a control by id.
 */
#include "resources/dialog_templates.h"

const DialogTemplate* FindDialogTemplate(int resource_id, int* language_offset) {
  for (const DialogTemplate& dialog : kDialogTemplates) {
    for (int offset : {0, 2000, 3000}) {
      // Templates without per_language match only their base id, so 2104 finds nothing.
      if (offset != 0 && !dialog.per_language) continue;
      if (dialog.id + offset != resource_id) continue;
      if (language_offset != nullptr) *language_offset = offset;
      return &dialog;
    }
  }
  return nullptr;
}

const DialogControl* FindDialogControl(const DialogTemplate& dialog, int id) {
  for (const DialogControl& control : dialog.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}
