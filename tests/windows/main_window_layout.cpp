// Prints where the main window's controls are, from the same tables the
// window is built from, for scripts that click with the X server's pointer:
//   window WIDTH HEIGHT
//   control ID LEFT TOP WIDTH HEIGHT
#include <cstdio>

#include "resources/dialog_templates.h"

int main() {
  const DialogTemplate* layout = FindDialogTemplate(kMainWindowTemplate, nullptr);
  if (layout == nullptr) return 1;
  std::printf("window %d %d\n", layout->width, layout->height);
  for (const DialogControl& control : layout->controls) {
    if (control.id < 0) continue;
    std::printf("control %d %d %d %d %d\n", control.id, control.rect.left, control.rect.top, control.rect.width,
                control.rect.height);
  }
  return 0;
}
