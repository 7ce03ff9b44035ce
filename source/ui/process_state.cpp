#include "ui/process_state.h"

#include "ui/progress_layout.h"
#include "ui/rules/hover_registry.h"

void ResetUiProcessState() {
  ResetHoverRegistry();
  ResetProgressState();
}
