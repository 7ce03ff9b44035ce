/*
 * Implements the shared window-port decisions by reading and writing the source's global language
 * and source state.
 */
#include "ui/rules/window_port_rules.h"

#include "platform/progress.h"
#include "resources/language.h"
#include "resources/language_state.h"
#include "twain/notify.h"
#include "twain/source_state.h"

int ChooseWindowLanguage() {
  // Stored as well as returned, so every text shown afterwards uses this language.
  language_state.language_offset = LanguageOffsetForLangId(SystemDefaultLangId());
  return language_state.language_offset;
}

const char* WindowTitle() { return source_state.source_identity.ProductName; }

void CloseSourceRequest() {
  CloseProgressDialog();
  NotifyCloseDSReq();
}
