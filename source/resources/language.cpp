/*
 * Maps a locale name to a Windows-style language id, and that id to the resource offset, so every
 * platform reaches the offset through one id. ChooseMessagesLocale picks which environment value
 * is mapped.
 */
#include "resources/language.h"

#include <string_view>

#include "platform/ascii_case.h"

// Only the primary language is tested, and among Chinese ids only the Traditional sublanguage
// gives 2000. Hong Kong, Singapore and Macau ids give 3000. Example: 0x0404 has primary 4 and
// sublanguage 1, so it gives 2000.
int LanguageOffsetForLangId(std::uint16_t lang_id) {
  const int primary = lang_id & 0x3FF;
  const int sublanguage = lang_id >> 10;
  if (primary != kLangChinese) return 0;
  return sublanguage == kSublangChineseTraditional ? 2000 : 3000;
}

std::uint16_t LangIdFromLocaleName(const char* locale) {
  if (locale == nullptr) return kLangIdEnglishUs;
  // language[_territory][.codeset][@modifier]
  std::string_view name(locale);
  // The codeset and modifier are cut first, so "zh_TW.UTF-8" becomes "zh_TW". That splits at the
  // underscore or hyphen into "zh" and "TW", which yields MakeLangId(kLangChinese, 1). A missing
  // or unlisted territory falls through to Simplified.
  name = name.substr(0, name.find_first_of(".@"));
  const std::size_t bar = name.find_first_of("_-");
  const std::string_view language = name.substr(0, bar);
  const std::string_view territory = bar == std::string_view::npos ? std::string_view() : name.substr(bar + 1);
  if (!EqualIgnoringAsciiCase(language, "zh")) return kLangIdEnglishUs;

  struct Territory {
    std::string_view code;
    std::uint16_t sublanguage;
  };
  static constexpr Territory kTerritories[] = {
      {"TW", kSublangChineseTraditional}, {"CN", kSublangChineseSimplified}, {"HK", kSublangChineseHongKong},
      {"SG", kSublangChineseSingapore},   {"MO", kSublangChineseMacau},
  };
  for (const Territory& t : kTerritories) {
    if (EqualIgnoringAsciiCase(territory, t.code)) return MakeLangId(kLangChinese, t.sublanguage);
  }
  return MakeLangId(kLangChinese, kSublangChineseSimplified);
}

const char* ChooseMessagesLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  // The list order sets the priority, and an empty value is passed over like an unset one.
  for (const char* value : {lc_all, lc_messages, lang}) {
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}
