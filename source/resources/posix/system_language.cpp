#include <cstdlib>

#include "resources/language.h"

// The system's default language on Linux: the messages' locale.
std::uint16_t SystemDefaultLangId() {
  return LangIdFromLocaleName(
      ChooseMessagesLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
}
