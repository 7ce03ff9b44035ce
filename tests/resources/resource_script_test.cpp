// The Windows resource script: the committed file is what the tables say
// today, and its strings and places survive the script's own syntax.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "resource_script.h"

namespace {

TEST(ResourceScript, CommittedScriptIsWrittenFromTheTablesOfToday) {
  std::ifstream file(SNAPSRC_SOURCE_DIR "/source/resources/win32/snapsrc.rc", std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream committed;
  committed << file.rdbuf();
  EXPECT_TRUE(committed.str() == BuildResourceScript())
      << "source/resources/win32/snapsrc.rc is out of date: cmake --build build --target regenerate_resources";
}

TEST(ResourceScript, TextsBecomeLiteralsThatReadBackAsTheyWere) {
  const struct {
    const char* text;
    const char* literal;
  } cases[] = {
      {"Close", "\"Close\""},
      {"", "\"\""},
      {"say \"OK\"", "\"say \"\"OK\"\"\""},  // quotes are doubled, not escaped
      {"C:\\photos", "\"C:\\\\photos\""},
      {"%s file duplicates,\n\n do\r\t", "\"%s file duplicates,\\n\\n do\\r\\t\""},
      {"相片", "L\"\\x76f8\\x7247\""},
      // A hex digit after an escape would lengthen the number before it.
      {"檔a1:", "L\"\\x6a94\\x0061\\x0031:\""},
      {"請稍待...", "L\"\\x8acb\\x7a0d\\x5f85...\""},
      {"\xF0\x9F\x93\xB7", "L\"\\xd83d\\xdcf7\""},  // beyond 16 bits: a surrogate pair
      {"a\x01", "L\"a\\x0001\""},                   // a control character needs the wide form
      {"\xE6\x0A", "L\"\\xfffd\\n\""},              // a broken sequence is replaced, not copied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ScriptString(c.text), c.literal);
  }
}

// The units chosen for a pixel place are the best there are: no other unit
// value, found by trying them all, lands closer.
TEST(ResourceScript, PixelPlacesBecomeTheClosestDialogUnits) {
  for (DialogBaseUnits units : {kDefaultBaseUnits, DialogBaseUnits{7, 16}, DialogBaseUnits{5, 12}}) {
    for (int pixels = 0; pixels <= 500; ++pixels) {
      const ControlRect got = PixelsToDialogUnits({pixels, pixels, pixels, pixels}, units);
      const ControlRect back = DialogToPixels(got, units);
      int best_across = 1 << 20, best_down = 1 << 20;
      for (int value = 0; value <= 1000; ++value) {
        const ControlRect tried = DialogToPixels({value, value, value, value}, units);
        best_across = std::min(best_across, std::abs(tried.left - pixels));
        best_down = std::min(best_down, std::abs(tried.top - pixels));
      }
      ASSERT_EQ(std::abs(back.left - pixels), best_across) << pixels;
      ASSERT_EQ(std::abs(back.width - pixels), best_across) << pixels;
      ASSERT_EQ(std::abs(back.top - pixels), best_down) << pixels;
      ASSERT_EQ(std::abs(back.height - pixels), best_down) << pixels;
    }
  }
}

}  // namespace
