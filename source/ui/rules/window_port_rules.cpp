#include "ui/rules/window_port_rules.h"

#include "platform/progress.h"
#include "resources/language.h"
#include "resources/language_state.h"
#include "twain/notify.h"

int ChooseWindowLanguage() {
  language_state.language_offset = LanguageOffsetForLangId(SystemDefaultLangId());
  return language_state.language_offset;
}

void CloseSourceRequest() {
  CloseProgressDialog();
  NotifyCloseDSReq();
}
