#include "resources/dialog_templates.h"

const DialogTemplate* FindDialogTemplate(int resource_id, int* language_offset) {
  for (const DialogTemplate& dialog : kDialogTemplates) {
    for (int offset : {0, 2000, 3000}) {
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

DialogBaseUnits BaseUnitsFromFont(int advance_of_52_letters, int height) {
  if (advance_of_52_letters <= 0 || height <= 0) return kDefaultBaseUnits;
  return {(advance_of_52_letters / 26 + 1) / 2, height};
}

namespace {

// Rounds half away from zero, as the dialog manager's scaling does.
int Scale(int value, int base, int divisor) {
  long long product = static_cast<long long>(value) * base;
  long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

}  // namespace

ControlRect DialogToPixels(const ControlRect& rect, DialogBaseUnits units) {
  return {Scale(rect.left, units.x, 4), Scale(rect.top, units.y, 8), Scale(rect.width, units.x, 4),
          Scale(rect.height, units.y, 8)};
}
